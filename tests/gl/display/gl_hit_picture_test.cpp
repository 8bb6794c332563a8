// Taps against the picture: over a grown grove, the plant hit test at a grid of screen points
// is held to the object-id picture of the same frame, at two zooms. Needs a display (Xvfb is
// enough); skips without one, except under CI=true. Writes the frame with the grid over it
// (green: the tap and the picture agree, red: they do not) to gl-hit-pictures/.

#define GLFW_INCLUDE_NONE
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "content/plants/PlantCatalog.h"
#include "engine/backend/gl/GlRenderer.h"
#include "engine/camera/Camera.h"
#include "engine/input/Screen.h"
#include "engine/physics/ModelCollider.h"
#include "engine/physics/Physics.h"
#include "game/plants/PlantManager.h"
#include "game/progression/LevelManager.h"
#include "tests/game/GameFixture.h"

namespace {

// Measures how well taps on plants match the plants that are drawn. SetUp opens an OpenGL ES
// window or marks the test for skipping; the test then loads a full grove, creates the renderer
// and calls Compare at two zooms. Compare draws an id picture and the frame, asks at each grid
// point which plant shows there and which one a tap hits, by model and by box, and counts the
// matches. Screen points count up from the bottom while picture rows count down from the top, so
// rows are flipped between them. The renderer must live within the window's context.
constexpr int kWidth = 960, kHeight = 600;
constexpr int kGrid = 120;  // points along each side of the grove's picture
// The id for whatever is drawn but belongs to no plant. It has to stay above the number of plants,
// because Compare reads ids from 1 to that number as plants.
constexpr uint32_t kOther = 0xfffffe;

// Every cell of island 0 with a grown plant: all eight kinds, ranges 1 to 4 where the kind has
// them.
std::string GroveSave() {
    std::vector<game::testing::SavedPlant> plants;
    int n = 0;
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col, ++n) {
            const int kind = 1 + n % 8;
            const int maxRange = kind <= 2 ? 2 : kind <= 5 ? 3 : 4;
            // Spreads the ranges over the cells. For n = 7, at row 1 and column 2, the kind is 8
            // with up to 4 ranges, so r is 1 + 22 % 4 = 3 and the fourth value is 30 + 0.
            const int r = 1 + (n * 3 + row) % maxRange;
            plants.push_back({-6 + 3 * col, -6 + 3 * row, kind, r * 10 + (n % 7), r});
        }
    return game::testing::SaveWithPlants(plants, 1000, 1);
}

// The tally for one zoom, where `agree` is for the model test and `boxAgree` for the boxes. With
// no points the shares are 0, so an empty comparison fails the test's threshold instead of
// dividing by zero.
struct Agreement {
    int points = 0, agree = 0, boxAgree = 0, onPlants = 0;
    int offEdge = 0;  // disagreements away from the picture's edges
    double share() const { return points ? static_cast<double>(agree) / points : 0.0; }
    double boxShare() const { return points ? static_cast<double>(boxAgree) / points : 0.0; }
};

class GlHitPicture : public game::testing::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // Without DISPLAY, glfwInit is not even tried. The flag leaves it to the test body to
        // choose between skipping and failing.
        if (std::getenv("DISPLAY") == nullptr || !glfwInit()) {
            skip_ = true;
            return;
        }
        // Window hints apply to windows created after them, so they come first. They also still
        // hold for the second attempt below.
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        glfwWindowHint(GLFW_DEPTH_BITS, 24);
        glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
        window_ = glfwCreateWindow(kWidth, kHeight, "hit picture", nullptr, nullptr);
        if (window_ == nullptr) {
            // Tries once more with the context made through EGL, for systems where the default way
            // gives no OpenGL ES context.
            glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
            window_ = glfwCreateWindow(kWidth, kHeight, "hit picture", nullptr, nullptr);
        }
        if (window_ == nullptr) {
            skip_ = true;
            return;
        }
        // OpenGL calls act on the thread's current context, so this has to happen before the
        // renderer is set up.
        glfwMakeContextCurrent(window_);
    }
    void TearDown() override {
        // The renderer goes first, while its context still exists. Left to the member's own
        // destruction, it would outlive the window. After a skip it is empty, and glfwTerminate
        // does nothing if GLFW was never started.
        renderer_.reset();
        GameTest::TearDown();
        if (window_ != nullptr)
            glfwDestroyWindow(window_);
        glfwTerminate();
    }

    // The plant a tap at `p` opens (its index), or -1; `box` asks the plants' boxes instead.
    int TapPlant(const engine::Camera& cam, glm::vec2 p, bool box) {
        const engine::Ray ray = cam.ScreenPointToRay({p, 0.0f});
        game::PlantManager& plants = *hub().PlantManager();
        int best = -1;
        float nearest = 1e30f;
        const auto& list = plants.GetPlants();
        for (size_t i = 0; i < list.size(); ++i) {
            auto* c = list[i]->GO()->GetComponent<engine::ModelCollider>();
            if (c == nullptr)
                continue;
            engine::RaycastHit hit;
            // The qualified call goes past ModelCollider's own Raycast to that of its base, the
            // plain box. Passing `nearest` limits each ray to the closest hit so far, and the
            // strict comparison below keeps the earlier plant on a tie.
            const bool got =
                box ? c->BoxCollider::Raycast(ray, hit, nearest) : c->Raycast(ray, hit, nearest);
            if (got && hit.distance < nearest) {
                nearest = hit.distance;
                best = static_cast<int>(i);
            }
        }
        if (!box) {  // the map's own test gives the same plant
            engine::RaycastHit hit;
            const bool got = engine::Physics::Raycast(ray, hit, 1e30f, plants.plantLayer);
            // If the ray hits an object that is not in the list, the search ends at list.end() and
            // gives the list's size, an index `best` can never have, so the check below fails.
            const int viaPhysics =
                got ? static_cast<int>(std::find_if(list.begin(), list.end(),
                                                    [&](const auto& pl) {
                                                        return pl->GO() ==
                                                               &hit.collider->gameObject();
                                                    }) -
                                       list.begin())
                    : -1;
            EXPECT_EQ(viaPhysics, best) << "at " << p.x << "," << p.y;
        }
        return best;
    }

    // The plant whose tile holds the ground seen at screen point `p` (the picture shows no
    // plant there): a tap on its grass is that plant's. -1 for none.
    int TileUnder(const engine::Camera& cam, glm::vec2 p) {
        const engine::Ray ray = cam.ScreenPointToRay(glm::vec3(p, 0.0f));
        // Only a ray that points down can meet the ground ahead of it. This form also turns away a
        // level ray, which would divide by zero below, and a NaN.
        if (!(ray.direction.y < 0.0f))
            return -1;
        // The ground is taken as height 0. From a height of 10 with a direction.y of -0.5 the ray
        // meets it at distance 20.
        const glm::vec3 at = ray.GetPoint(-ray.origin.y / ray.direction.y);
        const auto& list = hub().PlantManager()->GetPlants();
        const float half = 0.5f * content::kBuildCell;
        for (size_t i = 0; i < list.size(); ++i) {
            const glm::vec3 c = list[i]->GO()->transform().position();
            // The borders count as inside, so a point exactly between two tiles goes to the plant
            // earlier in the list.
            if (std::abs(at.x - c.x) <= half && std::abs(at.z - c.z) <= half)
                return static_cast<int>(i);
        }
        return -1;
    }

    Agreement Compare(const std::string& picture) {
        const engine::Camera& cam = *engine::Camera::main();
        // Maps each renderer under a plant to the plant's index plus one, which keeps 0 from ever
        // standing for a plant.
        std::map<const engine::MeshRenderer*, uint32_t> owner;
        const auto& list = hub().PlantManager()->GetPlants();
        for (size_t i = 0; i < list.size(); ++i) {
            std::vector<engine::MeshRenderer*> rs;
            list[i]->GO()->GetComponentsInChildren(rs);
            for (auto* r : rs)
                owner[r] = static_cast<uint32_t>(i + 1);
        }
        const std::vector<uint32_t> ids =
            renderer_->DrawIds(runtime->world(), kWidth, kHeight, [&](const auto& r) {
                auto it = owner.find(&r);
                return it == owner.end() ? kOther : it->second;
            });
        EXPECT_EQ(ids.size(), static_cast<size_t>(kWidth * kHeight));
        // The ids are indexed by pixel from here on, so a picture of the wrong size ends the
        // comparison. The empty tally then fails the caller's checks too.
        if (ids.size() != static_cast<size_t>(kWidth * kHeight))
            return {};

        // The frame itself, the grid painted over it.
        renderer_->Draw(runtime->world(), kWidth, kHeight);
        std::vector<unsigned char> rgba(static_cast<size_t>(kWidth * kHeight * 4));
        // Rows arrive without padding, as the index sums below expect.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<unsigned char> rgb(static_cast<size_t>(kWidth * kHeight * 3));
        // OpenGL returns the bottom row first and the PNG wants the top row first, so picture row
        // 0 comes from row 599. Alpha is dropped.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int k = 0; k < 3; ++k)
                    rgb[(static_cast<size_t>(y) * kWidth + x) * 3 + k] =
                        rgba[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4 + k];
        // Copied before anything is marked, so each picture carries the marks of its own test
        // alone.
        std::vector<unsigned char> boxRgb = rgb;
        // A point: one pixel where the tap and the picture agree on a plant, a red square
        // where they do not.
        auto mark = [&](std::vector<unsigned char>& img, int x, int row, bool agree) {
            const int r = agree ? 0 : 1;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const int px = x + dx, py = row + dy;
                    if (px < 0 || py < 0 || px >= kWidth || py >= kHeight)
                        continue;
                    unsigned char* c = &img[(static_cast<size_t>(py) * kWidth + px) * 3];
                    c[0] = agree ? 20 : 255, c[1] = agree ? 120 : 0, c[2] = agree ? 255 : 0;
                }
        };
        // The picture changes owner within a pixel of here: an edge, where rounding may differ.
        auto onEdge = [&](int x, int row) {
            const uint32_t here = ids[static_cast<size_t>(row) * kWidth + x];
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    // Clamping repeats the border pixels, so the rim of the picture does not count
                    // as an edge by itself.
                    const int px = std::clamp(x + dx, 0, kWidth - 1);
                    const int py = std::clamp(row + dy, 0, kHeight - 1);
                    if (ids[static_cast<size_t>(py) * kWidth + px] != here)
                        return true;
                }
            return false;
        };

        // The grid covers the island's lawn and the air above it up to the tallest trees.
        const engine::Transform& island = hub().LevelManager()->GetIslandBlock(0).transform();
        glm::vec2 lo(1e30f), hi(-1e30f);
        // The three bits of `corner` choose the side in x, the height and the side in z: corner 5
        // is +half, 0, +half. Half is 2.5 cells because the lawn is five cells wide. The rectangle
        // around all eight projected corners bounds the grid.
        for (int corner = 0; corner < 8; ++corner) {
            const float half = 2.5f * content::kBuildCell;
            const glm::vec3 local(corner & 1 ? half : -half, corner & 2 ? 7.0f : 0.0f,
                                  corner & 4 ? half : -half);
            const glm::vec3 s = cam.WorldToScreenPoint(island.TransformPoint(local));
            lo = glm::min(lo, glm::vec2(s)), hi = glm::max(hi, glm::vec2(s));
        }
        // Parts of the grove may lie off the screen, most of all when zoomed in. The clamp keeps
        // each sampled pixel inside the picture.
        lo = glm::clamp(lo, glm::vec2(0.0f), glm::vec2(kWidth - 1, kHeight - 1));
        hi = glm::clamp(hi, glm::vec2(0.0f), glm::vec2(kWidth - 1, kHeight - 1));

        Agreement a;
        for (int gy = 0; gy < kGrid; ++gy)
            for (int gx = 0; gx < kGrid; ++gx) {
                // Samples the middle of each grid step. From 100 to 340 a step is 2 pixels, so the
                // first point falls on 101.
                const int x = static_cast<int>(lo.x + (hi.x - lo.x) * (gx + 0.5f) / kGrid);
                const int row =
                    kHeight - 1 - static_cast<int>(lo.y + (hi.y - lo.y) * (gy + 0.5f) / kGrid);
                const uint32_t drawn = ids[static_cast<size_t>(row) * kWidth + x];
                // Screen points count up from the bottom; the pixel's centre.
                const glm::vec2 p(static_cast<float>(x) + 0.5f,
                                  static_cast<float>(kHeight - 1 - row) + 0.5f);
                // What a tap should open: the plant drawn at the pixel, or else the one whose tile
                // holds the ground there. Points on a plant's grass thus count in `onPlants` too.
                const int shown = drawn >= 1 && drawn <= list.size() ? static_cast<int>(drawn) - 1
                                                                     : TileUnder(cam, p);
                const int tapped = TapPlant(cam, p, false);
                const int boxed = TapPlant(cam, p, true);
                ++a.points;
                a.onPlants += shown >= 0;
                a.boxAgree += boxed == shown;
                a.agree += tapped == shown;
                if (tapped != shown && !onEdge(x, row))
                    ++a.offEdge;
                // Points where no plant is expected and none is hit stay unmarked, which leaves
                // the frame readable.
                if (tapped != shown || shown >= 0)
                    mark(rgb, x, row, tapped == shown);
                if (boxed != shown || shown >= 0)
                    mark(boxRgb, x, row, boxed == shown);
            }
        std::filesystem::create_directories("gl-hit-pictures");
        // Both files go to a folder under the working directory. stb returns 0 when it cannot
        // write, and the last argument is the length of a row in bytes.
        for (const auto& [suffix, img] : {std::pair{"", &rgb}, std::pair{"-boxes", &boxRgb}}) {
            const std::string path = "gl-hit-pictures/" + picture + suffix + ".png";
            EXPECT_NE(stbi_write_png(path.c_str(), kWidth, kHeight, 3, img->data(), kWidth * 3), 0)
                << path;
        }
        return a;
    }

    bool skip_ = false;
    GLFWwindow* window_ = nullptr;
    std::unique_ptr<engine::GlRenderer> renderer_;
};

TEST_F(GlHitPicture, PlantTapsAgreeWithTheIdPictureAtTwoZooms) {
    if (skip_) {
        // FAIL and GTEST_SKIP both leave the test body, so nothing below runs without a window.
        if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true")
            FAIL() << "no display under CI=true (run under xvfb-run)";
        GTEST_SKIP() << "no display";
    }
    // The screen takes the picture's size before the game starts, so that one screen point is one
    // pixel in both.
    engine::Screen::SetSize(kWidth, kHeight);
    StartReturningPlayer(GroveSave());
    Frames(30);
    ASSERT_EQ(hub().PlantManager()->GetPlants().size(), 25u);
    // Created here because Init needs the context that SetUp made current.
    renderer_ = std::make_unique<engine::GlRenderer>();
    std::string error;
    ASSERT_TRUE(renderer_->Init(error)) << error;

    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    struct Zoom {
        const char* name;
        float scale;  // of the field of view (or orthographic size)
    };
    for (const Zoom& zoom : {Zoom{"default-zoom", 1.0f}, Zoom{"zoomed-in", 0.55f}}) {
        // Both values are kept and put back, so the second zoom is 0.55 of the original view and
        // not of the previous one. Scaling both covers a perspective and an orthographic camera
        // alike.
        const float fov = cam->fieldOfView, size = cam->orthographicSize;
        cam->fieldOfView = fov * zoom.scale;
        cam->orthographicSize = size * zoom.scale;
        // No game frame runs between the change of zoom and the comparison, so the picture and the
        // taps see the same camera and the same plants.
        const Agreement a = Compare(zoom.name);
        cam->fieldOfView = fov;
        cam->orthographicSize = size;
        std::printf(
            "%s: %d points, %d on plants; model hit test agrees %.2f%% (%d apart), boxes "
            "%.2f%% (%d apart)\n",
            zoom.name, a.points, a.onPlants, 100.0 * a.share(), a.points - a.agree,
            100.0 * a.boxShare(), a.points - a.boxAgree);
        // Guards against an empty success: of the 14400 points more than 1440 must expect a plant,
        // or high agreement would mean little.
        EXPECT_GT(a.onPlants, a.points / 10) << zoom.name << ": the grove should fill the grid";
        // Allows at most 144 of 14400 points to differ, and the next check wants each of those to
        // lie on an edge. The box test is only printed for comparison and has no limit.
        EXPECT_GE(a.share(), 0.99) << zoom.name;
        EXPECT_EQ(a.offEdge, 0) << zoom.name << ": disagreements away from an edge";
    }
}

}  // namespace
