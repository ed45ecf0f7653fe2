#pragma once

#include <QImage>

#include <string>

// Decodes an image file (JPEG, PNG with alpha) into straight-alpha RGBA8888,
// the top row first. Null on failure, with a short reason in error when given.
// Both devices load through this, so they fail on the same files.
QImage DecodeImageFile(const std::string& path, std::string* error);
