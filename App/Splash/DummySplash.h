/*
 * Gives start-up code a splash whose operations all return at once, through two factory overloads
 * that each make a new object; the four-integer form ignores its arguments, and neither returns
 * null.
 */
#pragma once
// The program's splash: it shows nothing.
#include "App/Splash/ISplash.h"

#include <cstdint>
#include <memory>

namespace Tavrin::App {

class DummySplash : public ISplash {
public:
    void Show() override {}
    void OtherInstanceFound() override {}
    void ShowMessage() override {}
    void Finish() override {}
    void SetStatusFont(const QFont&) override {}
};

inline std::shared_ptr<ISplash> CreateSplash() { return std::make_shared<DummySplash>(); }
inline std::shared_ptr<ISplash> CreateSplash(std::int64_t, std::int64_t, std::int64_t, std::int64_t)
{
    return std::make_shared<DummySplash>();
}

}  // namespace Tavrin::App
