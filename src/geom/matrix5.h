// Matrix5: a 5x5 homogeneous transform of four-space acting on column
// vectors (x, y, z, q, 1).
//
// Conventions: single-precision elements stored row by row, rows and columns
// counted from 1 (element (r, c) is stored at (r - 1) * 5 + (c - 1)); rows 1-4
// of column 5 carry a translation and every transform the program builds keeps
// row 5 equal to (0, 0, 0, 0, 1). Rows and columns are not range-checked: all
// callers pass constants or loop counters within 1..5.
#pragma once

class Matrix5 {
 public:
  static constexpr int kSize = 5;

  void setElement(int row, int column, float value) { elements_[index(row, column)] = value; }
  float element(int row, int column) const { return elements_[index(row, column)]; }

  // The sum is rounded to float.
  void addToElement(int row, int column, float value) {
    float& e = elements_[index(row, column)];
    e = e + value;
  }

  void setZero();
  void setIdentity();

 private:
  static int index(int row, int column) { return (row - 1) * kSize + (column - 1); }

  float elements_[kSize * kSize] = {};
};

// a x b. Every element is ((((0 + p1) + p2) + p3) + p4) + p5 with
// pj = a(i, j) * b(j, k), each product and partial sum rounded to float and
// the terms taken in ascending j; the result is bit-exact, so nothing may
// reorder or fuse these operations.
Matrix5 multiply(Matrix5 a, Matrix5 b);
