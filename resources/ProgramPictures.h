#pragma once

// Names of the compiled-in pictures, so code and tests spell them alike.

#include <QIcon>

namespace quillarc {

inline constexpr const char* kSplashPictureEN = ":/pictures/splash_en.jpg";
inline constexpr const char* kSplashPictureDE = ":/pictures/splash_de.jpg";
inline constexpr const char* kHeaderPictureEN = ":/pictures/header_en.jpg";
inline constexpr const char* kHeaderPictureDE = ":/pictures/header_de.jpg";

// The program icon in every drawn size, so each place takes the sharpest one.
QIcon programIcon();

} // namespace quillarc
