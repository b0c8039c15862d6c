# Facts that the C++ programs and the page's JavaScript both need, written
# once here. configure_file turns them into the core's header
# (app/shared_facts.h, from shared_facts.h.in beside this file) and the
# page's module (page/shared_facts.js, from src/web/page/shared_facts.js.in).

# The default collection's file name, read from the working directory.
set(QUADRIVUE_COLLECTION_FILE_NAME "tovTrans1A.txt")
# The projection vector at start-up (x, y, z, q).
set(QUADRIVUE_DEFAULT_PROJECTION_VECTOR 2 0 0 1)
# The line that closes every frame's report (without its newline).
set(QUADRIVUE_FRAME_RULE_LINE "==============================")
# The viewer's window in pixels; drags are measured from its centre.
set(QUADRIVUE_WINDOW_WIDTH 800)
set(QUADRIVUE_WINDOW_HEIGHT 600)
# The bound on a drag's pixels in a script: far beyond any drag on a screen,
# and small enough that the pointer's window coordinates stay ints.
set(QUADRIVUE_MAX_DRAG_PIXELS 1000000)
# The frames a script draws: this many for each key, and for each drag.
set(QUADRIVUE_FRAMES_PER_KEY 1)
set(QUADRIVUE_FRAMES_PER_DRAG 1)
# The toolkit's mouse buttons as the viewer's mouse callback takes them (the
# browser numbers them alike): a left drag orbits, a middle one pans, a
# right one zooms.
set(QUADRIVUE_LEFT_BUTTON 0)
set(QUADRIVUE_MIDDLE_BUTTON 1)
set(QUADRIVUE_RIGHT_BUTTON 2)
# A pan moves one step for each whole this many pixels of one movement (the
# integer division truncates toward zero).
set(QUADRIVUE_PIXELS_PER_PAN_STEP 10)
# An orbit turns one radian for this many pixels of movement.
set(QUADRIVUE_PIXELS_PER_RADIAN 200)

# Both languages take these as string literals as they are.
foreach(fact QUADRIVUE_COLLECTION_FILE_NAME QUADRIVUE_FRAME_RULE_LINE)
  if(${fact} MATCHES "[\"\\\\\n]")
    message(FATAL_ERROR "${fact} may hold no quote, backslash or newline")
  endif()
endforeach()
list(JOIN QUADRIVUE_DEFAULT_PROJECTION_VECTOR ", " QUADRIVUE_DEFAULT_PROJECTION_VECTOR_LIST)

# The lens the view is seen through (gluPerspective's field of view in
# degrees, its near and far planes): where a point lands on the screen, for
# the words and the sound of a frame as much as for its pixels.
set(QUADRIVUE_FIELD_OF_VIEW_DEGREES 50)
set(QUADRIVUE_NEAR_PLANE 0.3)
set(QUADRIVUE_FAR_PLANE 300)

# The cage's sound: strip by strip, each vertex a tone of NOTE_MS whose pitch
# follows its height on the screen, from LOW_HZ at the bottom edge to HIGH_HZ
# at the top on a scale of octaves, panned by its place left to right with
# equal power. Each tone fades in and out over FADE_MS; between two strips a
# click of CLICK_MS (a square wave of CLICK_HZ dying away) and GAP_MS of
# silence. Samples at SAMPLE_RATE, the tones' peak AMPLITUDE of full scale.
set(QUADRIVUE_SOUND_SAMPLE_RATE 44100)
set(QUADRIVUE_SOUND_LOW_HZ 220)
set(QUADRIVUE_SOUND_HIGH_HZ 880)
set(QUADRIVUE_SOUND_NOTE_MS 20)
set(QUADRIVUE_SOUND_FADE_MS 2)
set(QUADRIVUE_SOUND_CLICK_MS 10)
set(QUADRIVUE_SOUND_CLICK_HZ 2000)
set(QUADRIVUE_SOUND_GAP_MS 40)
set(QUADRIVUE_SOUND_AMPLITUDE 0.5)
