// Test harness of the file statements: a fresh analysis with no file
// records, statements compiled the way the control-input loop does, and the
// current directory the way file names are made absolute.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "ctla_harness.h"
#include "qvlfa.h"
#include "vrkfio.h"

namespace fa {

// Starts a fresh analysis without file records and with the run's file
// defaults.
inline void reset() {
    ctla::Ctla::reset();
}

// Compiles the statements in order; the result of the last one.
inline ctla::Result compile(const std::vector<const char *> &stmts) {
    ctla::Result r{nullptr, 0, 0};
    for (const char *s : stmts) r = ctla::compile(s);
    return r;
}

// The file record of a node, or null.
inline FFREC *fileof(const CN *node) {
    return node != nullptr ? static_cast<FFREC *>(node->cnfile) : nullptr;
}

// Number of file records in the chain.
inline int files() {
    int n = 0;
    for (FFREC *f = ff1; f != nullptr; f = f->next) ++n;
    return n;
}

// The current directory ending in "/", as relative names are based on it.
inline std::string cwd() {
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf) == nullptr) return "./";
    std::string dir(buf);
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace fa
