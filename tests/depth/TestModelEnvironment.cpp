// Lets the process-wide depth model service of the processor tests find a model: the tiny test
// model, served from a temporary working directory, unless a real model already sits where the
// program looks (the processor tests check only sizes and messages, which hold for both).
#include "DepthTestSupport.h"
#include "common/ResourceFinder.h"
#include "depth/DepthEstimatorService.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

class TestModelEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!common::ResourceFinder::find(DepthEstimatorService::MODEL_FILE_NAME).isEmpty())
            return;
        folder = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(folder->isValid());
        ASSERT_TRUE(QDir(folder->path()).mkpath("models"));
        ASSERT_TRUE(QFile::copy(DepthTestSupport::modelPath("mean_depth"),
                                folder->filePath("models/" + DepthEstimatorService::MODEL_FILE_NAME)));
        previous = QDir::currentPath();
        QDir::setCurrent(folder->path());
    }

    void TearDown() override {
        if (folder)
            QDir::setCurrent(previous);
        folder.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> folder;
    QString previous;
};

[[maybe_unused]] const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new TestModelEnvironment);

} // namespace
