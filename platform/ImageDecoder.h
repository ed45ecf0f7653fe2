#pragma once

#include <QImage>

#include <string>

// Decodes an image file (JPEG, PNG with alpha) into RGB32 when it has no
// alpha channel and straight-alpha ARGB32 when it has, the top row first.
// Null on failure, with a short reason in error when given.
// Both devices load through this, so they fail on the same files.
QImage DecodeImageFile(const std::string& path, std::string* error);

// The image as RGB32 when it has no alpha channel, else as straight-alpha
// ARGB32; shares the pixels when it already is.
QImage StraightImage(const QImage& image);
