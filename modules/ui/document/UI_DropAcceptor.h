#pragma once

#include "WindowsUtility/WU_PasteFormat.h"

#include <Qt>

#include <string>
#include <vector>

class QMimeData;

// What takes content from a drop, a paste or a file: the workspace icons, and the text and
// image frame boxes. A frame box records an undo step named with the prefix it is given; an
// icon names itself from the content instead.
class UI_DropAcceptor {
public:
    virtual ~UI_DropAcceptor();

    // Whether the data holds content of the acceptor's kind.
    virtual bool CanAccept(const QMimeData& data) const = 0;
    // Whether the file is of a kind the acceptor imports.
    virtual bool CanImportFile(const std::string& path) const = 0;
    // Takes the content of the data; false when it holds none that could be used.
    virtual bool Accept(const QMimeData& data, Qt::DropAction effect,
                        const std::string& undoPrefix) = 0;
    // Asks the user for a file and imports it; false when cancelled or refused.
    virtual bool ImportWithDialog(const std::string& undoPrefix) = 0;
    virtual bool ImportFile(const std::string& path, const std::string& undoPrefix) = 0;
    // Adds the formats the acceptor takes to a paste-special list.
    virtual void RegisterIds(std::vector<WU_PasteFormat>& pasteList) const = 0;
};
