// The module as start-up loads it: its typed table hands out the device queries, streams and the
// sample-format codes.
#include <gtest/gtest.h>

#include "audio_streams/operations.h"
#include "common/testing/library_folder.h"
#include "loader/module_loader.h"

namespace {

namespace ops = audio_streams::operations;

TEST(AudioStreamsModule, TableHandsOutQueriesStreamsAndFormatCodes) {
  // Declared first and so destroyed last, after the devices and the stream made through its table.
  const loader::LoadedModule module = loader::load_module(
      loader::module_library_path(common::testing::library_folder(), "audio_streams"),
      "audio_streams");
  // Plain numbers instead of the library's constants: a changed constant fails here, where
  // comparing it with itself would pass.
  EXPECT_EQ(*module.bind<ops::paFloat32>(), 1);
  EXPECT_EQ(*module.bind<ops::paInt32>(), 2);
  EXPECT_EQ(*module.bind<ops::paInt24>(), 4);
  EXPECT_EQ(*module.bind<ops::paInt16>(), 8);
  EXPECT_EQ(*module.bind<ops::paInt8>(), 16);
  EXPECT_EQ(*module.bind<ops::paUInt8>(), 32);
  EXPECT_EQ(*module.bind<ops::paCustomFormat>(), 65536);
  const auto devices = module.bind<ops::AudioDevices>()();
  EXPECT_EQ(devices->get_device_count(), 1);
  // Format 8 is paInt16 from above. With both direction flags false no device is opened, so
  // reading gives an empty string.
  const auto stream = module.bind<ops::Stream>()(16000, 1, 8, false, false, std::nullopt, 1024);
  EXPECT_EQ(stream->read(4), "");
}

}  // namespace
