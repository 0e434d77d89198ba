#pragma once

// The print server's names on the session bus. The server takes a job's script as an open file
// descriptor, renders it to PDF and hands that to the printer's CUPS queue; it knows its clients
// by their unique bus names and sends a job's events to the client that sent it only.
//
// Methods (interface kPrintServerInterface at kPrintServerPath):
//   Version() -> d
//   SubmitJob(s document, h script, s printer, i copies, n jobValue, s colourMode) -> i
//                              (0: refused). colourMode is the job's "print-color-mode":
//                              "monochrome" (rendered in grey), "color", or empty for the
//                              queue's own setting.
//   JobCount() -> n            the caller's jobs not yet complete
//   CancelJobs() -> i          the caller's waiting jobs dropped; how many
//   ReleaseJobs() -> i         the caller's jobs go on without it; how many
// Signals, addressed to the job's client:
//   PrintJobProgress(s document, n percent)
//   PrintJobComplete(s document, n status, s errorText)   status 0: printed
namespace print_server {
inline constexpr const char* kServiceName = "org.quillmark.PrintServer";
inline constexpr const char* kPrintServerPath = "/org/quillmark/PrintServer";
inline constexpr const char* kPrintServerInterface = "org.quillmark.PrintServer";
inline constexpr const char* kProgressSignal = "PrintJobProgress";
inline constexpr const char* kCompleteSignal = "PrintJobComplete";
// The version this program works with.
inline constexpr double kSupportedVersion = 1.0;
} // namespace print_server
