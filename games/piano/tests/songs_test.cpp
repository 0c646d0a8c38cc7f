// The songs the piano ships, read from the generated content as the scene
// reads them, checked against the tunes as they are commonly written down in
// numbered notation: 1-7 are the degrees of the major scale from the song's
// key note, "," marks the octave below and "'" the octave above.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "games/piano/piano_scene.h"
#include "games/piano/song_text.h"
#include "platform/resources/resources.h"

namespace cloudhop {
namespace {

struct Tune {
  const char* title;
  const char* notes;  // resource names, as the scene lists them
  const char* durations;
  int keyNote;  // semitones above C4 of degree 1
  const char* melody;
};

const Tune kTunes[] = {
    {"Twinkle Twinkle Little Star", "songs/twinkle_notes", "songs/twinkle_durations", 0,
     "1 1 5 5 6 6 5  4 4 3 3 2 2 1  5 5 4 4 3 3 2  5 5 4 4 3 3 2  1 1 5 5 6 6 5  4 4 3 3 2 2 1"},
    {"Mary Had a Little Lamb", "songs/mary_notes", "songs/mary_durations", 0,
     "3 2 1 2 3 3 3  2 2 2  3 5 5  3 2 1 2 3 3 3 3  2 2 3 2 1"},
    {"Frère Jacques", "songs/frere_jacques_notes", "songs/frere_jacques_durations", 7,
     "1 2 3 1  1 2 3 1  3 4 5  3 4 5  5 6 5 4 3 1  5 6 5 4 3 1  1 5, 1  1 5, 1"},
    {"Row, Row, Row Your Boat", "songs/row_your_boat_notes", "songs/row_your_boat_durations", 0,
     "1 1 1 2 3  3 2 3 4 5  1' 1' 1' 5 5 5 3 3 3 1 1 1  5 4 3 2 1"},
    {"London Bridge Is Falling Down", "songs/london_bridge_notes", "songs/london_bridge_durations", 0,
     "5 6 5 4 3 4 5  2 3 4  3 4 5  5 6 5 4 3 4 5  2 5 3 1"},
    {"Old MacDonald Had a Farm", "songs/old_macdonald_notes", "songs/old_macdonald_durations", 7,
     "1 1 1 5, 6, 6, 5,  3 3 2 2 1  5, 1 1 1 5, 6, 6, 5,  3 3 2 2 1 "
     " 5, 5, 1 1 1  5, 5, 1 1 1  1 1 1  1 1 1  1 1 1 1  1 1"
     " 1 1 1 5, 6, 6, 5,  3 3 2 2 1"},
    {"Ode to Joy", "songs/ode_to_joy_notes", "songs/ode_to_joy_durations", 7,
     "3 3 4 5 5 4 3 2  1 1 2 3 3 2 2  3 3 4 5 5 4 3 2  1 1 2 3 2 1 1"
     "  2 2 3 1 2 3 4 3 1  2 3 4 3 2 1 2 5,  3 3 4 5 5 4 3 2  1 1 2 3 2 1 1"},
    {"Jingle Bells", "songs/jingle_bells_notes", "songs/jingle_bells_durations", 0,
     "3 3 3 3 3 3  3 5 1 2 3  4 4 4 4 4 3 3 3 3  3 2 2 3 2 5"
     "  3 3 3 3 3 3  3 5 1 2 3  4 4 4 4 4 3 3 3 3  5 5 4 2 1"},
};

// Key names for numbered notation in the major key of `keyNote`.
std::vector<std::string> Spell(const char* melody, int keyNote) {
  static const int kScale[7] = {0, 2, 4, 5, 7, 9, 11};
  const std::vector<std::string> keys = PianoKeyNames();  // C4 is 0, a semitone a key
  std::vector<std::string> out;
  std::istringstream words(melody);
  for (std::string w; words >> w;) {
    int semitone = keyNote + kScale[w[0] - '1'];
    for (char mark : w.substr(1)) semitone += mark == '\'' ? 12 : -12;
    out.push_back(semitone >= 0 && semitone < static_cast<int>(keys.size()) ? keys[semitone] : "off the keyboard");
  }
  return out;
}

TEST(PianoSongs, TheSceneListsEverySongInOrder) {
  const auto& songs = PianoSongs();
  ASSERT_EQ(songs.size(), std::size(kTunes));
  for (size_t i = 0; i < songs.size(); ++i) {
    EXPECT_STREQ(songs[i].notes, kTunes[i].notes) << i;
    EXPECT_STREQ(songs[i].durations, kTunes[i].durations) << i;
  }
}

TEST(PianoSongs, EachPlaysItsTune) {
  for (const Tune& t : kTunes) {
    auto notes = engine::Resources::LoadText(t.notes);
    ASSERT_TRUE(notes) << t.title << ": " << t.notes << " is missing from the generated content";
    EXPECT_EQ(SplitSongEntries(*notes), Spell(t.melody, t.keyNote)) << t.title;
  }
}

TEST(PianoSongs, EveryNoteHasADurationWithItsOwnPicture) {
  // 1 whole, 2 half, 3 dotted half, 4 quarter, 8 eighth, 16 sixteenth.
  const std::vector<float> known = {1, 2, 3, 4, 8, 16};
  for (const Tune& t : kTunes) {
    auto notes = engine::Resources::LoadText(t.notes);
    auto durations = engine::Resources::LoadText(t.durations);
    ASSERT_TRUE(notes && durations) << t.title;
    const auto entries = SplitSongEntries(*durations);
    EXPECT_EQ(entries.size(), SplitSongEntries(*notes).size()) << t.title << ": one duration per note";
    for (const std::string& entry : entries) {
      std::optional<float> d = ParseDuration(entry);
      ASSERT_TRUE(d) << t.title << ": \"" << entry << "\"";
      EXPECT_NE(std::find(known.begin(), known.end(), *d), known.end()) << t.title << ": " << entry;
    }
    EXPECT_LE(*ParseDuration(entries.back()), 3) << t.title << " ends on a long note";
  }
}

}  // namespace
}  // namespace cloudhop
