#pragma once

#include <exception>
#include <string>

// The information box: a modal box captioned with the application title, no
// icon, the text wrapped at half the screen width, and one "OK" button that
// Enter, Escape and the title bar's Close all press. Returns when it is closed.
void InformUser(const std::string& text);

// The error box: the standard critical message box, captioned with the
// application title, showing FailureText of the failure's message, one OK.
void ShowFailure(const std::exception& failure);
