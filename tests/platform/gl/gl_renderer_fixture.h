#pragma once

// A GL renderer on a hidden window of its own (SDL's offscreen driver), with the shipped
// fonts, drawing at `kWidth` x `kHeight`.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gl/gl_renderer.h"
#include "platform/sdl/sdl_window.h"

namespace unpark {

template <int kWidth, int kHeight>
class GlRendererFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowConfig config;
    config.offscreen = true;
    config.size = size_;
    SdlWindow::Opened opened = SdlWindow::Open(config);
    ASSERT_TRUE(opened.window) << opened.error;
    window_ = std::move(opened.window);
    GlRendererConfig fonts;
    fonts.font = UNPARK_DEFAULT_ASSETS "/fonts/DejaVuSans.ttf";
    fonts.boldFont = UNPARK_DEFAULT_ASSETS "/fonts/DejaVuSans-Bold.ttf";
    std::string error;
    renderer_ = GlRenderer::Create(fonts, error);
    ASSERT_TRUE(renderer_) << error;
    renderer_->SetViewport(size_);
  }

  Vec2Int size_{kWidth, kHeight};
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<GlRenderer> renderer_;
};

}  // namespace unpark
