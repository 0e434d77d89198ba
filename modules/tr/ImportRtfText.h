#pragma once

#include "Utility/UT_TypedError.h"

#include <istream>
#include <memory>
#include <string>

class Text;

// Reads a whole RTF document into a new Text whose paragraphs and character runs carry the
// style names of the document's style sheet. On success the status is OK, `text` holds the new
// text and `message` is empty; on a reading error the status is TR_TextTranslatorError
// ReadFailed, `text` is empty and `message` says why, starting "RTF Translator: ".
// Uses the process's RTF reader: one import at a time.
[[nodiscard]] UT_TypedError ImportRtfText(std::istream& in, std::unique_ptr<Text>& text,
                                          std::string& message);
