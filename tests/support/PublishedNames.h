// The figure a published name stands for, to read the JSON and CSV of the program back.
#pragma once

#include <string_view>

#include "present/Figures.h"

namespace testsupport {

// The field published under `name`, in either table; null when there is none.
inline const TResultField* FieldNamed(std::string_view name) {
    for (const auto table : {ResultFields(), DerivedFields()})
        for (const TResultField& field : table)
            if (field.Name == name)
                return &field;
    return nullptr;
}

}  // namespace testsupport
