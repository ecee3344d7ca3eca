#pragma once
// A fixture base with the program's shipped presets, loaded once per test suite; user presets
// go to a temporary folder.
#include "ClientAPI/PresetStorage.h"
#include "Core/AppLocations.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace Tavrin::Test {

class ShippedPresetsTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_store = ClientAPI::PresetStorage::Create();
        s_userDir = new QTemporaryDir;
        const ioPath presets = Core::AppLocations::GetLocations().GetResourcesFolder() / "presets" / "Presets.json";
        s_store->LoadPresets(presets, ioPath::from(s_userDir->filePath("User.json")));
    }
    static void TearDownTestSuite()
    {
        s_store.reset();
        delete s_userDir;
        s_userDir = nullptr;
    }

    static inline boost::intrusive_ptr<ClientAPI::PresetStorage> s_store;
    static inline QTemporaryDir* s_userDir = nullptr;
};

}  // namespace Tavrin::Test
