// Small helpers for tables of cases and the trace lines they expect.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

// Names the cases of a parameterized test after the name of their table row.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &row) const
    {
        return row.param.name;
    }
};

// The parts' lines one after another.
inline std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const std::vector<std::string> &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Trace lines without their results.
inline std::vector<std::string> WithoutResults(std::vector<std::string> lines)
{
    for (std::string &line : lines)
        line = line.substr(0, line.find(" -> "));
    return lines;
}
