/*
 * Named entries hold their own copy of the name, so GetName does not go back to the record; an
 * empty name answers false.
 */
#include "bd/RecordAdaptor.h"

#include "db/BrowserRecord.h"

bool NamedRecordAdaptor::GetName(std::string& out) {
    out = name_;
    return !name_.empty();
}

RecordIdAdaptor::RecordIdAdaptor(BrowserRecord& record) : id_(record.GetItemId()) {
    (void)record.GetName(name_);
}

bool RecordIdAdaptor::GetName(std::string& out) {
    out = name_;
    return !name_.empty();
}
