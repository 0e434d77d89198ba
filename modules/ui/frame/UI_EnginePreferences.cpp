/*
 * Keeps one process-wide memory-buffer setting and copies each change to BackgroundRenderTask.
 * Load and reset both go through SetUseMemBuffer, because writing the member alone would leave the
 * render tasks on the old value.
 */
#include "ui/frame/UI_EnginePreferences.h"

#include "ui/kit/UI_Profile.h"

#include "rd/BackgroundRenderTask.h"

UI_EnginePreferences& UI_EnginePreferences::Current() {
    static UI_EnginePreferences preferences;
    return preferences;
}

void UI_EnginePreferences::ResetForTesting() {
    Current().SetUseMemBuffer(false);
}

void UI_EnginePreferences::SetUseMemBuffer(bool on) {
    useMemBuffer_ = on;
    BackgroundRenderTask::SetUseMemoryBuffer(on);
}

void UI_EnginePreferences::Load(const UI_Profile& profile) {
    SetUseMemBuffer(profile.UseMemBuffer());
}

void UI_EnginePreferences::Save(const UI_Profile& profile) const {
    profile.WriteUseMemBuffer(useMemBuffer_);
}
