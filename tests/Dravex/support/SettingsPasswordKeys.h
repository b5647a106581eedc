#pragma once
// The password keys of a settings file, and the marks that a secret store
// holds the password, for the configuration tests with a store and without.

#include "plat/PrivateProfile.h"

#include <string>
#include <vector>

namespace configtest {

// Those of the sections Modem and Production, in order, as "section/key=value".
inline std::vector<std::string> PasswordKeysOf(const std::string& file)
{
    std::vector<std::string> keys;
    for (const char* section : {"Modem", "Production"})
        for (const std::string& key : plat::getProfileKeyNames(section, file.c_str()))
            if (key.starts_with("password"))
                keys.push_back(std::string(section) + "/" + key + "=" +
                               plat::getProfileText(section, key.c_str(), "", file.c_str()));
    return keys;
}

}  // namespace configtest
