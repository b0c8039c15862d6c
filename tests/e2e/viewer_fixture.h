// What the end-to-end tests share: the viewer started in a private X server
// on a collection of the test's choosing, the frames it reports, real input
// that waits for its frames, and screenshots of its window.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "x_session.h"

inline constexpr const char* kTitle = "Quadrivue XYQZ. Meridian-Affine. by the Quadrivue authors";
inline constexpr const char* kStartLine = "           Start Draw           ";
inline constexpr const char* kRule = "==============================";
inline constexpr int kWidth = 800;
inline constexpr int kHeight = 600;

// X buttons; the toolkit numbers them from 0.
inline constexpr int kLeft = 1;
inline constexpr int kMiddle = 2;
inline constexpr int kRight = 3;

// One frame's console report; an empty `vector` leaves out the four status
// lines, as a frame without axes does.
std::string frame(const std::string& vector, const std::string& projected, const std::string& eye,
                  const std::string& step, int meridian);

// The viewer in a fresh directory, with `tovTrans1A.txt` holding the given
// collection unless it is empty.
//
// The window system may have the viewer draw its start more than once (the
// first display and the expose can arrive apart on a busy machine). start()
// therefore ends with 'o' and 'l', whose frames are told apart from the
// start's: every start frame comes before them, since the window was mapped
// (and exposed) before its focus was set and the keys were sent. report()
// is what the viewer wrote after that; startReport() everything before.
class ViewerTest : public ::testing::Test {
 protected:
  void start(const std::string& collection);

  // The collection file's echo followed by the start frame, drawn one or
  // more times, then the two frames of start()'s own keys.
  void expectStart(const std::string& echo, const std::string& startFrame);

  std::string report() const;
  const std::string& startReport() const { return startReport_; }

  void pressAndWait(const std::vector<std::string>& keys, int newFrames);
  // One frame per point after the first.
  void dragAndWait(int button, const std::vector<XSession::Point>& path);

  // The report's last line is written before the buffer swap, so a frame may
  // not be on screen yet when it appears. A key without an action draws the
  // same picture once more, and the toolkit reads that key only after the
  // earlier swap has gone out: once its frame is reported, the window holds
  // the picture. The report gains one repeated frame.
  void shoot(RgbImage& image);

  TempDir dir_{"quadrivue-e2e"};
  XSession session_;
  int frames_ = 0;
  int startFrames_ = 0;
  std::string startReport_;
};
