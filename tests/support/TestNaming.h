// Names of parameterised test instances, so that a failure names its table row.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// Names a parameterised case after the `name` of its table row.
struct CaseName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return info.param.name;
    }
};

}  // namespace testsupport
