#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OutputDevice;

// An extra entry of a print job's device block, known by its name.
class PrintJobDeviceEntry {
public:
    explicit PrintJobDeviceEntry(std::string name) : name_(std::move(name)) {}
    virtual ~PrintJobDeviceEntry();

    const std::string& Name() const { return name_; }
    virtual void WriteTo(OutputDevice& device) const = 0;

private:
    std::string name_;
};

// The extra device-block entries of a print job, in order. Entries are equal when their names
// are. The print command adds none, so in the program the list stays empty.
class PrintJobDeviceList {
public:
    static constexpr std::size_t kGrowth = 64;

    PrintJobDeviceList() { entries_.reserve(kGrowth); }

    // The index of the first entry equal to `entry`, or -1.
    int32_t IndexOf(const PrintJobDeviceEntry& entry) const;
    void Append(std::unique_ptr<PrintJobDeviceEntry> entry);
    int32_t CountEqual(const PrintJobDeviceEntry& entry) const;
    // Takes the first equal entry out (later entries move down) and hands it back; null when
    // there is none.
    std::unique_ptr<PrintJobDeviceEntry> Remove(const PrintJobDeviceEntry& entry);
    // Takes every equal entry out, keeping the others' order, and answers how many; the removed
    // entries go to `removed` when it is given, else they are deleted.
    int32_t RemoveEqual(const PrintJobDeviceEntry& entry,
                        std::vector<std::unique_ptr<PrintJobDeviceEntry>>* removed = nullptr);
    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
    std::size_t Capacity() const { return entries_.capacity(); }
    // Throws std::out_of_range for an index not below the count.
    PrintJobDeviceEntry& At(int32_t index) const;
    // Deletes every entry; the capacity goes back to 64.
    void Clear();
    void WriteAll(OutputDevice& device) const;

private:
    std::vector<std::unique_ptr<PrintJobDeviceEntry>> entries_;
};
