#pragma once

#include <exception>
#include <string>

// The information box: a modal box captioned with the application title, no
// icon, the text in the system's message font wrapped at half the screen
// width, and one centred "OK" that Enter, Escape and the title bar's Close
// all press; sized to its text and centred on the screen. While it is open
// no other window of the program takes input. Returns when it is closed.
void InformUser(const std::string& text);

// The error box: the system's message box with the stop icon and one OK,
// owned by the main window, captioned with the application title, showing
// FailureText of the failure's message.
void ShowFailure(const std::exception& failure);
