#include "sprite_art/player_sheet.hpp"

#include "sprite_art/shapes.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quarnelis::sprite_art {

namespace {

// The figure's proportions, in pixels.
constexpr float THIGH = 16.0f;
constexpr float SHIN = 15.0f;
constexpr float UPPER_ARM = 13.0f;
constexpr float FOREARM = 12.0f;
constexpr float LEG_RADIUS = 5.6f;
constexpr float ARM_RADIUS = 4.0f;
constexpr float HAND_RADIUS = 3.9f;
constexpr float SHOE_LENGTH = 9.0f;
constexpr float HEAD_RADIUS_X = 12.5f;
constexpr float HEAD_RADIUS_Y = 13.0f;
// Where the figure's joints sit in a frame when it stands, facing right.
constexpr Point HIP{63.0f, 88.0f};
constexpr Point SHOULDER{63.0f, 65.0f};
constexpr Point HEAD{66.0f, 48.0f};
// The last row of pixels that the shoes' soles reach: the bottom edge of the body box.
constexpr int SOLE_ROW = PLAYER_BODY_Y + PLAYER_BODY_HEIGHT - 1;

constexpr Rgba OUTLINE = rgb(0x1c1718);
constexpr Rgba SKIN = rgb(0xf1c197);
constexpr Rgba SKIN_SHADE = rgb(0xd59c73);
constexpr Rgba HAIR = rgb(0x5b3920);
constexpr Rgba HAIR_LIGHT = rgb(0x7d5331);
constexpr Rgba SHIRT = rgb(0xc8433a);
constexpr Rgba SHIRT_SHADE = rgb(0xa1332d);
constexpr Rgba TROUSERS = rgb(0x36558f);
constexpr Rgba TROUSERS_SHADE = rgb(0x29426f);
constexpr Rgba BELT = rgb(0x3a281d);
constexpr Rgba SHOE = rgb(0x4b2e1c);
constexpr Rgba SOLE = rgb(0x2a1a10);
constexpr Rgba EYE = rgb(0x241a14);
constexpr Rgba EYE_LIGHT = rgb(0xffffff);

// Limbs hanging straight down have angle 0; a positive angle swings them forward (to the
// right), in turns. A bend turns the lower part further: knees backward, elbows forward.
struct Limb {
    float swing = 0.0f;
    float bend = 0.0f;
};

struct Pose {
    Limb near_arm;
    Limb far_arm;
    Limb near_leg;
    Limb far_leg;
    float rise = 0.0f;  // rows the whole figure is raised above where it stands
};

Point along(Point from, float angle, float length) {
    return {from.x + sin_turns(angle) * length, from.y + cos_turns(angle) * length};
}

Point shifted(Point p, float dy) { return {p.x, p.y + dy}; }

// Blends the part over the frame with its own outline, so that a limb in front of the body
// keeps its contour.
void add_part(Image& frame, const Image& part) { frame.blend_image(outlined(part, OUTLINE), 0, 0); }

void draw_leg(Image& frame, Point hip, const Limb& leg, bool near) {
    Image part(PLAYER_FRAME_SIZE, PLAYER_FRAME_SIZE);
    const Point knee = along(hip, leg.swing, THIGH);
    const Point ankle = along(knee, leg.swing - leg.bend, SHIN);
    const Rgba cloth = near ? TROUSERS : TROUSERS_SHADE;
    fill_capsule(part, hip, knee, LEG_RADIUS, cloth);
    fill_capsule(part, knee, ankle, LEG_RADIUS - 0.4f, cloth);
    // The shoe points forward, square to the shin.
    const float foot_angle = leg.swing - leg.bend + 0.25f;
    const Point heel = along(ankle, foot_angle, -1.5f);
    const Point toe = along(ankle, foot_angle, SHOE_LENGTH);
    fill_capsule(part, heel, toe, 3.1f, near ? SHOE : shade(SHOE, 0.85f));
    fill_capsule(part, along(heel, foot_angle - 0.25f, 2.2f), along(toe, foot_angle - 0.25f, 2.2f),
                 1.0f, SOLE);
    add_part(frame, part);
}

void draw_arm(Image& frame, Point shoulder, const Limb& arm, bool near) {
    Image part(PLAYER_FRAME_SIZE, PLAYER_FRAME_SIZE);
    const Point elbow = along(shoulder, arm.swing, UPPER_ARM);
    const Point hand = along(elbow, arm.swing + arm.bend, FOREARM);
    const Rgba skin = near ? SKIN : SKIN_SHADE;
    fill_capsule(part, elbow, hand, ARM_RADIUS - 0.3f, skin);
    fill_disc(part, hand, HAND_RADIUS, skin);
    // A short sleeve over the upper arm.
    fill_capsule(part, shoulder, along(shoulder, arm.swing, UPPER_ARM * 0.6f), ARM_RADIUS + 0.6f,
                 near ? SHIRT : SHIRT_SHADE);
    add_part(frame, part);
}

void draw_torso(Image& frame, Point hip, Point shoulder) {
    Image part(PLAYER_FRAME_SIZE, PLAYER_FRAME_SIZE);
    // Neck, hips in trousers, then the shirt over them with a belt at its hem.
    fill_rounded_rect(part, shoulder.x - 3.0f, shoulder.y - 8.0f, shoulder.x + 4.0f,
                      shoulder.y + 2.0f, 1.0f, SKIN_SHADE);
    fill_rounded_rect(part, hip.x - 10.5f, hip.y - 7.0f, hip.x + 10.5f, hip.y + 5.0f, 4.0f,
                      TROUSERS);
    fill_rounded_rect(part, shoulder.x - 11.0f, shoulder.y - 3.0f, shoulder.x + 11.0f, hip.y - 5.0f,
                      6.0f, SHIRT);
    // Light from the upper left: the back of the shirt is lit, its front in shade.
    fill_rounded_rect(part, shoulder.x + 6.0f, shoulder.y, shoulder.x + 11.0f, hip.y - 6.0f, 3.0f,
                      SHIRT_SHADE);
    part.fill_rect(static_cast<int>(hip.x - 10.5f), static_cast<int>(hip.y - 6.0f), 21, 2, BELT);
    part.fill_rect(static_cast<int>(hip.x + 3.0f), static_cast<int>(hip.y - 6.0f), 3, 2,
                   rgb(0xc9a44a));
    add_part(frame, part);
}

void draw_head(Image& frame, Point head) {
    Image part(PLAYER_FRAME_SIZE, PLAYER_FRAME_SIZE);
    fill_ellipse(part, head, HEAD_RADIUS_X, HEAD_RADIUS_Y, SKIN);
    // The nose, a little past the face's front.
    fill_disc(part, {head.x + HEAD_RADIUS_X - 0.5f, head.y + 2.0f}, 1.6f, SKIN);
    // Hair: a cap over the top and the back of the head, a fringe over the brow.
    Image hair(PLAYER_FRAME_SIZE, PLAYER_FRAME_SIZE);
    fill_ellipse(hair, {head.x - 1.5f, head.y - 3.0f}, HEAD_RADIUS_X + 1.0f, HEAD_RADIUS_Y - 1.5f,
                 HAIR);
    fill_ellipse(hair, {head.x - 7.0f, head.y + 3.0f}, 5.5f, 8.5f, HAIR);
    for (int y = 0; y < PLAYER_FRAME_SIZE; ++y) {
        for (int x = 0; x < PLAYER_FRAME_SIZE; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - (head.x + 3.5f)) / 8.5f;
            const float dy = (static_cast<float>(y) + 0.5f - (head.y + 3.5f)) / 9.5f;
            const bool face = dx * dx + dy * dy <= 1.0f;
            if (hair.at(x, y).a > 0 && !face && part.at(x, y).a > 0) {
                part.at(x, y) = (y < head.y - 7.0f && x < head.x + 2.0f) ? HAIR_LIGHT : HAIR;
            }
        }
    }
    // Ear, eye, brow, mouth.
    fill_disc(part, {head.x - 1.5f, head.y + 2.0f}, 2.4f, SKIN);
    part.set(static_cast<int>(head.x - 1.0f), static_cast<int>(head.y + 2.0f), SKIN_SHADE);
    const int ex = static_cast<int>(head.x + 5.0f);
    const int ey = static_cast<int>(head.y);
    part.fill_rect(ex, ey, 2, 4, EYE);
    part.set(ex + 1, ey, EYE_LIGHT);
    part.fill_rect(ex - 1, ey - 3, 4, 1, HAIR);
    part.fill_rect(ex + 1, ey + 7, 3, 1, SKIN_SHADE);
    add_part(frame, part);
}

Image draw_figure(const Pose& pose) {
    const Point hip = shifted(HIP, -pose.rise);
    const Point shoulder = shifted(SHOULDER, -pose.rise);
    const Point head = shifted(HEAD, -pose.rise);
    Image frame(PLAYER_FRAME_SIZE, PLAYER_FRAME_SIZE);
    draw_arm(frame, {shoulder.x - 2.0f, shoulder.y}, pose.far_arm, false);
    draw_leg(frame, {hip.x - 2.0f, hip.y}, pose.far_leg, false);
    draw_torso(frame, hip, shoulder);
    draw_leg(frame, {hip.x + 1.0f, hip.y}, pose.near_leg, true);
    draw_head(frame, head);
    draw_arm(frame, {shoulder.x + 1.0f, shoulder.y}, pose.near_arm, true);
    return frame;
}

// The lowest row with an opaque pixel.
int lowest_row(const Image& frame) {
    for (int y = frame.height() - 1; y >= 0; --y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (frame.at(x, y).a > 0) {
                return y;
            }
        }
    }
    return 0;
}

// The figure standing: raised or lowered so that the lower shoe rests on the body box's
// bottom edge.
Image draw_standing(Pose pose) {
    pose.rise = 0.0f;
    pose.rise = static_cast<float>(lowest_row(draw_figure(pose)) - SOLE_ROW);
    return draw_figure(pose);
}

// In the air the body stays where it stands; the limbs move.
Image draw_in_air(Pose pose, const Pose& standing) {
    Pose ground = standing;
    ground.rise = 0.0f;
    pose.rise = static_cast<float>(lowest_row(draw_figure(ground)) - SOLE_ROW);
    return draw_figure(pose);
}

Pose idle_pose() { return {{-0.01f, 0.03f}, {0.015f, 0.03f}, {0.005f, 0.01f}, {-0.01f, 0.01f}}; }

// One step of the stride: phase 0 to 1 over the whole cycle of both legs.
Pose walk_pose(float phase) {
    const auto leg = [](float p) {
        const float forward = cos_turns(p);  // above 0 while the leg swings forward
        return Limb{0.075f * sin_turns(p), 0.02f + 0.16f * std::max(0.0f, forward) * forward};
    };
    const auto arm = [](float p) {
        const float swing = -0.06f * sin_turns(p);
        return Limb{swing, 0.04f + std::max(0.0f, swing) * 1.2f};
    };
    return {arm(phase), arm(phase + 0.5f), leg(phase), leg(phase + 0.5f)};
}

Pose mix_pose(const Pose& a, const Pose& b, float t) {
    const auto limb = [t](const Limb& p, const Limb& q) {
        return Limb{p.swing + (q.swing - p.swing) * t, p.bend + (q.bend - p.bend) * t};
    };
    return {limb(a.near_arm, b.near_arm), limb(a.far_arm, b.far_arm), limb(a.near_leg, b.near_leg),
            limb(a.far_leg, b.far_leg), a.rise + (b.rise - a.rise) * t};
}

// Rising: arms thrown up, one forward and one back, knees tucked.
Pose rise_pose(float lift) {
    return {{0.29f + lift, 0.05f}, {-0.40f - lift, -0.04f}, {0.13f, 0.24f}, {0.05f, 0.2f}};
}

// Falling: arms spread up and out, legs loose and apart.
Pose fall_pose(float flail) {
    return {{0.32f - flail, 0.06f},
            {-0.30f + flail, -0.05f},
            {0.06f + flail, 0.05f},
            {-0.06f, 0.08f + flail}};
}

void put_row(Image& sheet, int row, const Image* frames, int count) {
    for (int column = 0; column < PLAYER_COLUMNS; ++column) {
        // Columns that no animation reaches repeat the first frame.
        const Image& frame = frames[column < count ? column : 0];
        sheet.paste(frame, column * PLAYER_FRAME_SIZE, row * PLAYER_FRAME_SIZE);
    }
}

}  // namespace

Image draw_player_sheet() {
    Image sheet(PLAYER_COLUMNS * PLAYER_FRAME_SIZE, PLAYER_ROWS * PLAYER_FRAME_SIZE);
    const Image idle = draw_standing(idle_pose());
    put_row(sheet, IDLE_ROW, &idle, 1);

    std::vector<Image> walk;
    for (int i = 0; i < WALK_FRAMES; ++i) {
        walk.push_back(draw_standing(walk_pose(static_cast<float>(i) / WALK_FRAMES)));
    }
    put_row(sheet, WALK_ROW, walk.data(), WALK_FRAMES);

    const Pose standing = idle_pose();
    const Image rise[RISE_FRAMES] = {draw_in_air(rise_pose(0.0f), standing),
                                     draw_in_air(rise_pose(0.03f), standing)};
    put_row(sheet, RISE_ROW, rise, RISE_FRAMES);

    std::vector<Image> start_fall;
    for (int i = 0; i < START_FALL_FRAMES; ++i) {
        const float t = (static_cast<float>(i) + 1.0f) / (START_FALL_FRAMES + 1);
        start_fall.push_back(draw_in_air(mix_pose(rise_pose(0.03f), fall_pose(0.0f), t), standing));
    }
    put_row(sheet, START_FALL_ROW, start_fall.data(), START_FALL_FRAMES);

    const Image fall[FALL_FRAMES] = {draw_in_air(fall_pose(0.0f), standing),
                                     draw_in_air(fall_pose(0.035f), standing)};
    put_row(sheet, FALL_ROW, fall, FALL_FRAMES);
    return sheet;
}

}  // namespace quarnelis::sprite_art
