// The toolkit's mouse buttons and their states, as the viewer's mouse
// callback takes them: 0 left, 1 middle, 2 right, as the browser's.
export const kLeftButton = 0;
export const kMiddleButton = 1;
export const kRightButton = 2;
export const kMaxButton = kRightButton;
export const kPressed = 0;
export const kReleased = 1;
