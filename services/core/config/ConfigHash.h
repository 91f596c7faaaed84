#pragma once

namespace Palvorn::Data::Config {

// The MD5 of the built-in configuration text, written by the build: a changed file means
// stored patches were made for another configuration.
class ConfigHash {
public:
    static const char* const HashValue;
};

}  // namespace Palvorn::Data::Config
