// The graphics system exists before any Qt application object and must work,
// and shut down at exit, without one. No test here may create one.
#include "HZRD3D_DrawHelper.h"
#include "HZRD3D_GraphicsSystem.h"
#include "HeadlessDevice.h"
#include "MessageBox.h"
#include "RenderTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(NoApplication, OpenGlContextFailsWithTheReasonInTheMessageBox)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    HZRD3D_GraphicsSystem& graphics = HZRD3D_GraphicsSystem::GetInstance();
    std::vector<std::pair<std::wstring, std::wstring>> messages;
    SetMessageBoxHandler([&](const std::wstring& text, const std::wstring& caption)
                         { messages.emplace_back(text, caption); });
    EXPECT_FALSE(graphics.CreateGraphicsContext(WindowRef()));
    SetMessageBoxHandler({});
    EXPECT_EQ(graphics.GetDevice(), nullptr);
    ASSERT_EQ(messages.size(), 1u);
    // The real reason and what to do, not a bare failure.
    EXPECT_NE(messages[0].first.find(L"OpenGL needs a running QGuiApplication"), std::wstring::npos);
    EXPECT_NE(messages[0].first.find(L"graphics driver"), std::wstring::npos);
    EXPECT_EQ(messages[0].second, L"HZRD3D_GraphicsSystem::CreateGraphicsContext");
}

TEST(NoApplication, HeadlessContextDrawsAndIsLeftForTheExit)
{
    HZRD3D_GraphicsSystem& graphics = HZRD3D_GraphicsSystem::GetInstance();
    const auto device = graphics.CreateHeadlessContext();
    ASSERT_NE(device, nullptr);

    TemporaryWorkingDirectory files;
    files.SaveImage("rock.png", SolidImage(8, 8, qRgb(90, 80, 70)));
    HZRD3D_DrawHelper helper;
    helper.SetTextureName(L"rock.png");
    helper.SetTextured(true);
    EXPECT_TRUE(helper.DrawCircle(0, 0, 0, 40));
    EXPECT_TRUE(helper.DrawText(L"Jaxo", 20, HZR_Color::FromRGBA(1, 2, 3, 4), 0, 0));
    EXPECT_EQ(graphics.GetTextureCount(), 1);
    EXPECT_EQ(device->DrawCalls(), 2);
    // No ReleaseContext: the device and the cache go with the static
    // graphics system at exit.
}
