/*
 * Keeps a bounded list of paths, newest first, and mirrors it to numbered settings keys and to
 * menu actions. A position in the list ties the three together: index 0 is key "File1", command
 * kFirstCommand and the first entry. Add and Remove change memory only, so a caller follows them
 * with Save and FillMenu to bring the settings and the menu up to date.
 */
#include "ui/kit/UI_RecentFiles.h"

#include "Utility/UT_Settings.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>

namespace {

// Marks the menu entries the list made, so that the next fill finds and replaces them.
constexpr const char* kEntryProperty = "quillmarkRecentFile";

// Keys count from 1 while indexes count from 0.
std::string KeyOf(size_t index) {
    return "File" + std::to_string(index + 1);
}

std::string FileNameOf(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

} // namespace

// The upper limit is the number of commands, 57631 - 57616 + 1 = 16, so each book has its own
// command; a size of 0 becomes 1.
UI_RecentFiles::UI_RecentFiles(UT_Settings& settings, size_t size)
    : settings_(settings), size_(std::clamp<size_t>(size, 1, kLastCommand - kFirstCommand + 1)) {}

void UI_RecentFiles::Load() {
    files_.clear();
    for (size_t i = 0; i < size_; ++i) {
        const std::optional<std::string> path = settings_.Find(kSection, KeyOf(i));
        if (!path || path->empty()) {
            break;
        }
        files_.push_back(*path);
    }
    written_ = files_.size();
}

void UI_RecentFiles::Save() const {
    for (size_t i = 0; i < files_.size(); ++i) {
        (void)settings_.SetString(kSection, KeyOf(i), files_[i]);
    }
    // Runs to at least the full size, so keys that Load passed over behind a gap go too. With
    // File1 and File3 stored, Load keeps one book and the next Save removes File2 to File4.
    for (size_t i = files_.size(); i < std::max(written_, size_); ++i) {
        settings_.Remove(kSection, KeyOf(i));
    }
    written_ = files_.size();
}

void UI_RecentFiles::Add(const std::string& path) {
    if (path.empty()) {
        return;
    }
    // Taking the path out first avoids a duplicate and keeps a full list from losing its last
    // book: adding C to A, B, C, D gives C, A, B, D.
    Remove(path);
    files_.insert(files_.begin(), path);
    if (files_.size() > size_) {
        files_.resize(size_);
    }
}

void UI_RecentFiles::Remove(const std::string& path) {
    // Compares the exact text, so two spellings of one file's path count as two books.
    files_.erase(std::remove(files_.begin(), files_.end(), path), files_.end());
}

std::optional<std::string> UI_RecentFiles::PathOf(uint32_t command) const {
    // IsCommand comes first because the unsigned subtraction would wrap for a smaller id. Command
    // 57618 gives index 2.
    if (!IsCommand(command) || command - kFirstCommand >= files_.size()) {
        return std::nullopt;
    }
    return files_[command - kFirstCommand];
}

std::string UI_RecentFiles::MenuText(size_t index) const {
    const std::string name = FileNameOf(files_[index]);
    // The count includes the book itself, so only a second book with the same file name makes it
    // exceed 1.
    const bool shared = std::count_if(files_.begin(), files_.end(), [&](const std::string& f) {
                            return FileNameOf(f) == name;
                        }) > 1;
    // An ampersand of the name is shown, not taken for a mnemonic.
    QString shown = QString::fromStdString(shared ? files_[index] : name);
    shown.replace('&', "&&");
    return "&" + std::to_string(index + 1) + " " + shown.toStdString();
}

void UI_RecentFiles::FillMenu(QAction& placeholder,
                              const std::function<void(uint32_t)>& run) const {
    // The placeholder must have the menu as its parent; otherwise nothing is filled.
    auto* menu = qobject_cast<QMenu*>(placeholder.parent());
    if (menu == nullptr) {
        return;
    }
    // The entries stand in place and take their new texts: the entry whose command runs now
    // may be the one whose book leaves the list.
    std::vector<QAction*> entries;
    // Menu order matches list order, since new entries go in one by one just before the
    // placeholder; entries[i] therefore belongs to files_[i].
    for (QAction* action : menu->actions()) {
        if (action->property(kEntryProperty).toBool()) {
            entries.push_back(action);
        }
    }
    for (size_t i = 0; i < files_.size(); ++i) {
        if (i == entries.size()) {
            const uint32_t id = kFirstCommand + static_cast<uint32_t>(i);
            auto* action = new QAction(menu);
            action->setData(id);
            action->setProperty(kEntryProperty, true);
            action->setObjectName(QString("recentFile%1").arg(i + 1));
            // Captures the command, not the path, so a reused action opens whatever book now holds
            // its position. It also keeps the `run` it was made with; later fills do not replace
            // it.
            QObject::connect(action, &QAction::triggered, menu, [run, id] { run(id); });
            menu->insertAction(&placeholder, action);
            entries.push_back(action);
        }
        entries[i]->setText(QString::fromStdString(MenuText(i)));
    }
    for (size_t i = files_.size(); i < entries.size(); ++i) {
        menu->removeAction(entries[i]);
        entries[i]->setObjectName(QString());
        entries[i]->setProperty(kEntryProperty, false);
        // Deletion waits for the event loop, because this action's own triggered signal may still
        // be running.
        entries[i]->deleteLater();
    }
    placeholder.setVisible(files_.empty());
    placeholder.setEnabled(false);
}
