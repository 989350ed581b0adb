#pragma once
// The eight tool-button pictures: index 0 print, 1 options, 2 events, 3 groups, 4 shift pattern,
// 5 calculator, 6 first half-year, 7 second half-year; each with its own disabled picture.

#include <QIcon>

QIcon ToolPicture(int index);

// The program's icon for its windows, at 16, 32, 48 and 64 pixels.
QIcon ProgramIcon();
