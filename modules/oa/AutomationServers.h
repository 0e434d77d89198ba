#pragma once

// The outside programs the program drives over the session bus, by the names it looks for.
// Each is reached at the unique name it had when the driver connected, so a program that leaves
// and another that takes the name are never mixed up.
//
// The image server (Browse Images asks it to show every image):
//   Invoke2(i handle) -> i
//   Invoke5(s text) -> i
//   Invoke6(s text, b flag) -> i handle
//   Invoke7(i handle) -> i
//   GetVersion() -> d
//
// The word processor (edits a frame's text as an RTF file); v is a variant of the type named:
//   Invoke80(v<s> path)                open a file
//   Invoke84(v<s> path, v<n> format)   save the active document under a path in a format
//   CountWindows() -> n                number of document windows
//   GetWindowName(v<n> window) -> s    the window's name (windows count from 1)
//   Invoke32866(s name)                activate that window
//   Invoke32928(v<n> how)              close the active document
//   Invoke33057(v<s> title)            activate the application
//   GetStringResult(v<n> window) -> s  the file path of a window
//   Ping() -> i                        liveness probe
namespace image_server {
inline constexpr const char* kServiceName = "org.quillmark.ImageServer";
inline constexpr const char* kObjectPath = "/org/quillmark/ImageServer";
inline constexpr const char* kInterface = "org.quillmark.ImageServer";
} // namespace image_server

namespace word_processor {
inline constexpr const char* kServiceName = "org.quillmark.WordProcessor";
inline constexpr const char* kObjectPath = "/org/quillmark/WordProcessor";
inline constexpr const char* kInterface = "org.quillmark.WordProcessor";
} // namespace word_processor
