// The lab table's cup: the pour's timed steps, and the full cup restored after it.
#include "rooms/coffee_cup.h"

#include "lab_fixture.h"

namespace {

using game::rooms::ZelShikakeCoffeeCup;

// Each look-up searches the cup's children again on every call, so a test sees parts that were
// created or destroyed since its last check. SetUp leaves InitShikake to the tests, which lets
// them set events before the start.
class CoffeeCupTest : public roomtest::LabTest {
protected:
    void SetUp() override {
        // The base must run first: AddGimmick hangs the cup under the room it builds.
        LabTest::SetUp();
        cupObj = AddGimmick("ShikakeCoffeeCup");
        cup = cupObj->GetComponent<ZelShikakeCoffeeCup>();
    }
    engine::Object* Coffee() const { return cupObj->Find("Coffee"); }
    engine::Object* Surface() const { return cupObj->Find("Surface"); }
    engine::Color SurfaceColor() const { return Surface()->GetComponent<engine::MeshRenderer>()->material().color; }
    float SurfaceAlpha() const { return SurfaceColor().a; }
    // The coffee's own colour, whatever the alpha.
    static constexpr engine::Color kCoffee{0.4f, 0.25f, 0.1f, 1.0f};
    bool CoffeeColoured() const {
        const engine::Color c = SurfaceColor();
        // Exact comparison is intended: a fade that writes only alpha leaves these three floats
        // untouched.
        return c.r == kCoffee.r && c.g == kCoffee.g && c.b == kCoffee.b;
    }
    bool Has(const char* name) const { return cupObj->Find(name) != nullptr; }

    engine::Object* cupObj = nullptr;
    ZelShikakeCoffeeCup* cup = nullptr;
};

TEST_F(CoffeeCupTest, PouringTiltsThePotFillsTheCupFadesTheSurfaceInAndMovesOn) {
    InitShikake();
    EXPECT_FALSE(Coffee()->activeSelf());
    cupObj->SendMessage("SosoguCoffee");
    Step();
    // ASSERT stops the test here, since the next line dereferences the pot.
    ASSERT_TRUE(Has("CoffeePotSosogu"));
    EXPECT_EQ(cupObj->Find("CoffeePotSosogu")->position(), glm::vec3(8.399f, 7.726125f, -55.98f));
    EXPECT_FALSE(Has("EffCoffeeSosoguSteam"));
    Wait(0.55f);
    ExpectLocalEuler(cupObj->Find("CoffeePotSosogu"), {0.0f, 0.0f, 0.0f});  // -10 turned by +10
    EXPECT_TRUE(Has("EffCoffeeSosoguSteam"));
    // About 1.05 s in: the coffee has only begun to rise, and its surface is active but still
    // fully transparent.
    Wait(0.5f);
    EXPECT_TRUE(Coffee()->activeSelf());
    EXPECT_LT(Coffee()->localScale().y, 0.2f);
    EXPECT_TRUE(Surface()->activeSelf());
    EXPECT_FLOAT_EQ(SurfaceAlpha(), 0.0f);
    EXPECT_TRUE(CoffeeColoured());
    // Comparing the whole list also fails on a repeated sound or a move made too early.
    EXPECT_EQ(calls, std::vector<std::string>{"AudioMixerController.PlaySosoguCoffeeSound"});
    Wait(3.05f);  // 4 s: full, the pot and the pouring steam gone, the steam above the cup
    EXPECT_EQ(Coffee()->localScale(), glm::vec3(1.0f));
    EXPECT_FALSE(Has("CoffeePotSosogu"));
    EXPECT_FALSE(Has("EffCoffeeSosoguSteam"));
    EXPECT_TRUE(cup->m_EffSteamObj);
    Wait(2.3f);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 627"), 0);
    // The waits add up to 6.4 s before this one and 6.6 s after it, so the move to 627 must fall
    // between them.
    Wait(0.2f);
    EXPECT_FLOAT_EQ(SurfaceAlpha(), 1.0f);
    EXPECT_TRUE(CoffeeColoured()) << "the fade leaves the coffee's colour";
    EXPECT_EQ(Count("PanelWall.OnScreenButton 627"), 1);
    EXPECT_FALSE(state().eventInfo[63]) << "the pour sets no event";
    EXPECT_TRUE(NoErrors());
}

TEST_F(CoffeeCupTest, ContinuingAfterThePourShowsTheFullCupWithItsSteamAndNoPot) {
    state().eventInfo[63] = true;
    // Starts from a transparent surface, so the alpha of 1 below has to come from the restore.
    Surface()->GetComponent<engine::MeshRenderer>()->material().color.a = 0.0f;
    InitShikake();
    // The second start checks that restoring again does not leave a second steam.
    InitShikake();
    Step();
    EXPECT_TRUE(Coffee()->activeSelf());
    EXPECT_EQ(Coffee()->localScale(), glm::vec3(1.0f));
    EXPECT_TRUE(Surface()->activeSelf());
    EXPECT_FLOAT_EQ(SurfaceAlpha(), 1.0f);
    EXPECT_TRUE(CoffeeColoured());
    ASSERT_TRUE(cup->m_EffSteamObj);
    EXPECT_EQ(cup->m_EffSteamObj->position(), glm::vec3(8.1617f, 7.5768f, -55.991f));
    int steams = 0;
    // Find yields a single object and would hide a duplicate, so every direct child is compared by
    // name, each match adding 1.
    for (std::size_t i = 0; i < cupObj->ChildCount(); ++i) steams += cupObj->GetChild(i)->name() == "EffCoffeeSteam";
    EXPECT_EQ(steams, 1);
    EXPECT_FALSE(Has("CoffeePotSosogu"));
}

}  // namespace
