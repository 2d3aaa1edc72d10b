// Name access of the engine record.
#include "library/Record.h"

#include <algorithm>
#include <cstring>

std::string RecordName(const INDATA& record) {
    std::size_t len = 0;
    while (len < kMaxNameLength && record.Name[len] != '\0') ++len;
    return std::string(record.Name, len);
}

void SetRecordName(INDATA& record, std::string_view name) {
    const std::size_t len = std::min(name.size(), kMaxNameLength);
    std::memcpy(record.Name, name.data(), len);
    record.Name[len] = '\0';
}
