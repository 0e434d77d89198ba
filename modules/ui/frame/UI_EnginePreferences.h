#pragma once

class UI_Profile;

// The engine preferences of the process: whether screen renders write their script into memory
// ("Use MemBuffer for Rendara"). Read at start-up, changed by the main window's command and
// saved at exit; every change reaches the render tasks queued after it.
class UI_EnginePreferences {
public:
    static UI_EnginePreferences& Current();
    // Off, as a fresh profile has it.
    static void ResetForTesting();

    bool UseMemBuffer() const { return useMemBuffer_; }
    void SetUseMemBuffer(bool on);
    void Load(const UI_Profile& profile);
    void Save(const UI_Profile& profile) const;

private:
    bool useMemBuffer_ = false;
};
