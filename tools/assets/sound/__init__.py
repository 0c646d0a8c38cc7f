"""Sound recipes of the content pipeline: MIDI writing, tune parsing, sox steps."""
