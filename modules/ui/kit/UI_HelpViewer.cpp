/*
 * Shows the built-in help pages in a window, with page names doubling as relative URLs. ShowPage
 * checks a name and sets it as the browser's source; the browser then asks loadResource for the
 * text, and a clicked link takes the same route. The browser's signals keep the Back and Forward
 * buttons and the window title in step with the page.
 */
#include "ui/kit/UI_HelpViewer.h"

#include "resources/Resources.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A help page's address: its name as a relative URL, which is also how the pages link to each
// other.
QUrl PageUrl(std::string_view page) {
    return QUrl(QString::fromUtf8(page.data(), static_cast<qsizetype>(page.size())));
}

// The page an address names: a relative URL of one path segment, nothing else.
std::optional<std::string> PageOf(const QUrl& url) {
    // "prnhlp" passes, as does "prnhlp#top", whose fragment is not part of the path; a path such
    // as "a/b" is refused.
    if (!url.scheme().isEmpty() || !url.host().isEmpty() || url.path().contains('/')) {
        return std::nullopt;
    }
    std::string page = url.path().toStdString();
    if (!resources::FindHelpPage(page)) {
        return std::nullopt;
    }
    return page;
}

} // namespace

UI_HelpBrowser::UI_HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    setOpenExternalLinks(false);
    setOpenLinks(true);
}

QVariant UI_HelpBrowser::loadResource(int type, const QUrl& name) {
    if (type != QTextDocument::HtmlResource) {
        // Returning nothing instead of calling the base class keeps QTextBrowser from looking for
        // images, style sheets or pages among the files on disk.
        return {};
    }
    const std::optional<std::string> page = PageOf(name);
    if (!page) {
        return {};
    }
    // PageOf has just found this name, so the second lookup is dereferenced without a test.
    const std::string_view html = *resources::FindHelpPage(*page);
    return QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size()));
}

UI_HelpViewer::UI_HelpViewer(QWidget* parent)
    : QWidget(parent, Qt::Window), browser_(new UI_HelpBrowser(this)),
      back_(new QPushButton(tr("&Back"), this)), forward_(new QPushButton(tr("&Forward"), this)) {
    setObjectName("helpViewer");
    setAttribute(Qt::WA_QuitOnClose, false);
    browser_->setObjectName("helpBrowser");
    back_->setObjectName("helpBack");
    forward_->setObjectName("helpForward");
    auto* contents = new QPushButton(tr("&Contents"), this);
    contents->setObjectName("helpContents");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_, 1);
    resize(560, 480);

    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(contents, &QPushButton::clicked, this,
            [this] { ShowPage(resources::ContentsHelpPage); });
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
    // The signal comes once the new page is loaded, also after links, Back and Forward, so the
    // title read is the new page's.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] { UpdateTitle(); });
}

bool UI_HelpViewer::ShowPage(std::string_view page) {
    if (!resources::FindHelpPage(page)) {
        return false;
    }
    // Asking for the page already shown leaves the reader's place in it alone.
    if (CurrentPage() != page) {
        browser_->setSource(PageUrl(page));
    }
    show();
    raise();
    activateWindow();
    return true;
}

std::string UI_HelpViewer::CurrentPage() const {
    return browser_->source().path().toStdString();
}

void UI_HelpViewer::UpdateTitle() {
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? tr("Quillmark Help") : tr("Quillmark Help - %1").arg(title));
}
