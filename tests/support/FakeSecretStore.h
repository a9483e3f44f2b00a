/*
 * Keeps secrets in a plain map behind the TSecretStore interface, with one public flag that makes
 * all three operations report failure and leave the map untouched. While it answers, a missing key
 * reads as an empty string; nullopt means silence.
 */
#pragma once

#include "foundation/IniAccountPassword.h"

#include <map>
#include <optional>

// A secret store in memory that answers or stays silent as a test says.
class FakeSecretStore : public TSecretStore
{
public:
    bool Write(const QString &key, const QString &secret) override
    {
        if (!answers) return false;
        entries[key] = secret;
        return true;
    }
    std::optional<QString> Read(const QString &key) override
    {
        if (!answers) return std::nullopt;
        const auto it = entries.find(key);
        return it == entries.end() ? QString() : it->second;
    }
    bool Remove(const QString &key) override
    {
        if (!answers) return false;
        entries.erase(key);
        return true;
    }
    bool answers = true;
    std::map<QString, QString> entries;
};
