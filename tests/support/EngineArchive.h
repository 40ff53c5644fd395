#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>

#include "database/Engine.h"
#include "session/LocationList.h"
#include "support/ServerArchive.h"
#include "support/TempArchive.h"

using namespace morvalen;

// An empty archive of this program on either engine, for tests that run once per engine: the local
// file of a temporary program folder, or a fresh database on the test cluster.
class EngineArchive {
public:
    explicit EngineArchive(Engine engine);

    // The choice that logs in to it (see TDM::OpenDataBase).
    LocationChoice location() const;
    // Its file's path, or its URI.
    QString name() const;
    const TempProgramFolder& folder() const { return folder_; }

private:
    TempProgramFolder folder_;
    std::unique_ptr<ServerArchive> server_;
};

// "File" and "Server", to name the instances of a suite run once per engine.
std::string engineName(const ::testing::TestParamInfo<Engine>& info);

// Skips (or fails, see SKIP_WITHOUT_TEST_SERVER) the running test on the server engine when there is no
// test cluster.
#define SKIP_WITHOUT_ENGINE(engine)   \
    if ((engine) != Engine::Server) { \
    } else                            \
        SKIP_WITHOUT_TEST_SERVER()

#define INSTANTIATE_FOR_BOTH_ENGINES(suite) \
    INSTANTIATE_TEST_SUITE_P(Engines, suite, ::testing::Values(Engine::Sqlite, Engine::Server), engineName)
