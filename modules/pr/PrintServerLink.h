#pragma once

#include "pr/DevModeBuffer.h"

#include <string>
#include <utility>

// The printer a set-up prints to as the print server knows it: the device mode the job takes,
// and the names the printer was resolved to on the server's list (its queue, its driver as
// make and model, its port as the queue's address). Copying a set-up duplicates its link.
class PrintServerLink {
public:
    const DevModeBuffer& GetDevMode() const { return devMode_; }
    void SetDevMode(const DevModeBuffer& devMode) { devMode_ = devMode; }

    const std::string& Driver() const { return driver_; }
    const std::string& Device() const { return device_; }
    const std::string& Port() const { return port_; }
    void SetNames(std::string driver, std::string device, std::string port) {
        driver_ = std::move(driver);
        device_ = std::move(device);
        port_ = std::move(port);
    }

private:
    DevModeBuffer devMode_;
    std::string driver_;
    std::string device_;
    std::string port_;
};
