#pragma once

#include <QTextBrowser>
#include <QWidget>

#include <string>
#include <string_view>

class QPushButton;

// The text browser of the help window: pages come from the program's built-in help, named by
// their page name ("contents", "prnhlp"); a link names another page. Addresses that are not
// help pages (web links, files) are not followed.
class UI_HelpBrowser : public QTextBrowser {
public:
    explicit UI_HelpBrowser(QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;
};

// The help window: a browser of the help pages with Contents, Back and Forward. One window
// serves every help request; it is not owned by the main window and does not keep the program
// running when it is the last window open.
class UI_HelpViewer : public QWidget {
public:
    explicit UI_HelpViewer(QWidget* parent = nullptr);

    // Shows `page` and brings the window forward; false, and nothing changes, when the help has
    // no such page.
    bool ShowPage(std::string_view page);
    // The page shown; empty before the first.
    std::string CurrentPage() const;
    UI_HelpBrowser& Browser() { return *browser_; }

private:
    void UpdateTitle();

    UI_HelpBrowser* browser_;
    QPushButton* back_;
    QPushButton* forward_;
};
