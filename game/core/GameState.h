#pragma once
// The one record of a game in progress. Its field list, in this order and with these names, is
// the save file's format.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game {

class Plant;

struct GameState {
    int32_t Money = 1000;
    int32_t Level = 1;
    int32_t Exp = 0;
    int32_t UnlockMap = 0;
    int32_t UnlockTheme = 0;
    bool TutorialViewed = false;
    bool BattleTutorialViewed = false;
    bool BattleTutorialInterstitialSkiped = false;

  private:
    bool _musicSetting = true;
    bool _soundSetting = true;
    bool _vibrationSetting = true;

  public:
    // One save record per placed plant; index i of every list belongs to the same plant.
    std::vector<glm::vec3> plantsPosition;
    std::vector<glm::quat> plantsRotation;
    std::vector<int32_t> plantsMap;
    std::vector<int32_t> plantsID;
    std::vector<int32_t> plantsInstanceID;
    std::vector<int32_t> plantsLevel;
    std::vector<int32_t> plantsLevelRange;

    template <class Self, class V>
    static void VisitFields(Self& s, V& v) {
        v("Money", s.Money);
        v("Level", s.Level);
        v("Exp", s.Exp);
        v("UnlockMap", s.UnlockMap);
        v("UnlockTheme", s.UnlockTheme);
        v("TutorialViewed", s.TutorialViewed);
        v("BattleTutorialViewed", s.BattleTutorialViewed);
        v("BattleTutorialInterstitialSkiped", s.BattleTutorialInterstitialSkiped);
        v("_musicSetting", s._musicSetting);
        v("_soundSetting", s._soundSetting);
        v("_vibrationSetting", s._vibrationSetting);
        v("plantsPosition", s.plantsPosition);
        v("plantsRotation", s.plantsRotation);
        v("plantsMap", s.plantsMap);
        v("plantsID", s.plantsID);
        v("plantsInstanceID", s.plantsInstanceID);
        v("plantsLevel", s.plantsLevel);
        v("plantsLevelRange", s.plantsLevelRange);
    }

    // Settings. Only stored: the callers pass a new value on to the manager that applies it
    // (the settings menu; the save manager at start-up).
    bool MusicSetting() const { return _musicSetting; }
    void SetMusicSetting(bool on) { _musicSetting = on; }
    bool SoundSetting() const { return _soundSetting; }
    void SetSoundSetting(bool on) { _soundSetting = on; }
    bool VibrationSetting() const { return _vibrationSetting; }
    void SetVibrationSetting(bool on) { _vibrationSetting = on; }

    // First index whose instance id matches, or -1.
    int GetIndexByInstanceID(int instanceID) const;
    void AddPlant(const Plant& plant);
    void UpdatePlant(const Plant& plant);
    // Finds the record by `instanceID` (a former object of the plant) and rewrites it.
    void UpdatePlant(const Plant& plant, int instanceID);
    void RemovePlant(int instanceID);
    // Back to a new game; the three settings are kept.
    void Reset();

    // What dropping the incomplete records of a file with lists of unequal length removed.
    struct IncompleteRecords {
        size_t dropped = 0;    // records past the shortest list
        std::string shortest;  // the name of (one of) the shortest list(s)
        size_t complete = 0;   // records kept
    };
    // Keeps only the records every list holds, so that index i is readable in all seven.
    IncompleteRecords DropIncompletePlantRecords();

    friend bool operator==(const GameState&, const GameState&) = default;
};

}  // namespace game
