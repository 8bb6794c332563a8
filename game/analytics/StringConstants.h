/*
 * Holds the strings used by the analytics manager, the app-event backend and the ad adapter, so
 * that each name is spelled in one place. The constants are inline, so every source file that
 * includes them shares one definition. The constant's name may be changed freely in code, but the
 * string may not.
 */
#pragma once
// Fixed names that leave the game: analytics events and parameters (they reach the analytics
// service, so they never change) and the names of the two authored placement sounds.

namespace game::StringConstants {

// Events with parameters.
inline constexpr const char* AnalyticsEventGameLaunch = "game_launch";
inline constexpr const char* AnalyticsEventGameStart = "game_start";
inline constexpr const char* AnalyticsEventGameBattleStart = "game_battle_start";
inline constexpr const char* AnalyticsEventGameBattleWin = "game_battle_win";
inline constexpr const char* AnalyticsEventGameBattleLose = "game_battle_lose";
inline constexpr const char* AnalyticsEventMainScreen = "main_screen";
// From here on events differ in what they carry: this one and map_zoom_out send only the level,
// while the plant events add the plant and the full set of state fields.
inline constexpr const char* AnalyticsEventShowBalloon = "show_balloon";
inline constexpr const char* AnalyticsEventMapZoomOut = "map_zoom_out";
inline constexpr const char* AnalyticsEventPlantBuy = "plant_buy";
inline constexpr const char* AnalyticsEventPlantSell = "plant_sell";
inline constexpr const char* AnalyticsEventPlantUpgrade = "plant_upgrade";
inline constexpr const char* AnalyticsEventClickShop = "click_shop";
inline constexpr const char* AnalyticsEventClickPlant = "click_plant";
inline constexpr const char* AnalyticsEventClickLock = "click_lock";
inline constexpr const char* AnalyticsEventClickSetting = "click_setting";
inline constexpr const char* AnalyticsEventClickUserInfo = "click_user_info";
inline constexpr const char* AnalyticsEventClickPlantInfo = "click_plant_info";
inline constexpr const char* AnalyticsEventClickOffers = "click_offers";
inline constexpr const char* AnalyticsEventClickAutotap = "click_autotap";
inline constexpr const char* AnalyticsEventClickBalloon = "click_balloon";
inline constexpr const char* AnalyticsEventBuyAutotap = "buy_autotap";
inline constexpr const char* AnalyticsEventBuyRandom = "buy_random";
inline constexpr const char* AnalyticsEventBuyHappyTime = "buy_happytime";
inline constexpr const char* AnalyticsEventBuyBalloon = "buy_balloon";
inline constexpr const char* AnalyticsEventWelcomeBack = "welcome_back";
// Sent by the app-event backend's timer with the level as its single parameter, not by a method of
// the analytics manager.
inline constexpr const char* AnalyticsEventGameEngagement = "game_engagement";

// Parameter names.
inline constexpr const char* AnalyticsParamLevelMain = "levelmain";
inline constexpr const char* AnalyticsParamIdPlant = "idplant";
inline constexpr const char* AnalyticsParamLevelPlant = "levelplant";
inline constexpr const char* AnalyticsParamIdMap = "idmap";
inline constexpr const char* AnalyticsParamIdTheme = "idtheme";
// Sent after money by the buy events and by welcome_back.
inline constexpr const char* AnalyticsParamResult = "result";
inline constexpr const char* AnalyticsParamMoney = "money";
inline constexpr const char* AnalyticsParamTapCount = "tap_count";
inline constexpr const char* AnalyticsParamSecondsAway = "seconds_away";
// An integer, 1 when the earnings were doubled and 0 otherwise.
inline constexpr const char* AnalyticsParamDoubled = "doubled";

// Events without parameters, sent by the ad adapter.
inline constexpr const char* AnalyticsEventFullAdsRequest = "fullads_request";
// Followed at once by another fullads_request, since the adapter reloads after a failed load.
inline constexpr const char* AnalyticsEventFullAdsRequestFailed = "fullads_request_failed";
inline constexpr const char* AnalyticsEventFullAdsRequestSuccess = "fullads_request_success";
// Comes in addition to fullads_show_called, not in place of it.
inline constexpr const char* AnalyticsEventFullAdsShowNotReady = "fullads_show_notready";
inline constexpr const char* AnalyticsEventFullAdsShowCalled = "fullads_show_called";
inline constexpr const char* AnalyticsEventFullAdsShowSuccess = "fullads_show_success";
inline constexpr const char* AnalyticsEventFullAdsShowFailed = "fullads_show_failed";
// Logged when the interstitial closes, whereas videoads_finish is logged when the video ends,
// before any decision about the reward.
inline constexpr const char* AnalyticsEventFullAdsFinish = "fullads_finish";
// The string ends in "click", although the constant says Clicked.
inline constexpr const char* AnalyticsEventFullAdsClicked = "fullads_click";
// The "Even" spelling is the established constant name.
inline constexpr const char* AnalyticsEvenRWAdsShowReady = "videoads_show_ready";
// A rewarded show request logs either this or videoads_show_ready, never both.
inline constexpr const char* AnalyticsEvenRWAdsShowNotReady = "videoads_show_notready";
// Logged when the SDK reports the video as opened, so it can be missing after videoads_show_ready
// if the show fails.
inline constexpr const char* AnalyticsEvenRWAdsShow = "videoads_show";
inline constexpr const char* AnalyticsEvenRWAdsShowFailed = "videoads_show_failed";
inline constexpr const char* AnalyticsEvenRWAdsFinish = "videoads_finish";
inline constexpr const char* AnalyticsEvenRWAdsClick = "videoads_click";
// Marks the SDK's confirmation of the reward; the game is paid later, when the video closes.
inline constexpr const char* AnalyticsEvenRWAdsShowRewardReceived = "videoads_rewardreceived";

// Clip names of the authored placement effects.
inline constexpr const char* AudioSfxPlantBuild = "Special (6)";
inline constexpr const char* AudioSfxPlantPick = "Map Open";

}  // namespace game::StringConstants
