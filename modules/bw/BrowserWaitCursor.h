#pragma once

// The wait cursor over the whole program while a browser reassigns its cells or reads its
// records: shown when made, the previous cursor back on Restore or when the object goes.
class BrowserWaitCursor {
public:
    BrowserWaitCursor();
    ~BrowserWaitCursor();
    BrowserWaitCursor(const BrowserWaitCursor&) = delete;
    BrowserWaitCursor& operator=(const BrowserWaitCursor&) = delete;

    // Puts the previous cursor back; again does nothing.
    void Restore();
    // Shows the wait cursor again after Restore; while shown does nothing.
    void Show();

private:
    bool shown_ = false;
};
