"""A small Standard MIDI File writer (format 0, one track, all channels)."""
from __future__ import annotations

import struct
from dataclasses import dataclass


@dataclass(frozen=True)
class Event:
    tick: int
    data: bytes      # a channel message or a meta event without its delta time


def vlq(value: int) -> bytes:
    """Variable-length quantity: 7 bits per byte, high bit set on all but the last."""
    if value < 0 or value > 0x0FFFFFFF:
        raise ValueError(f"delta time out of range: {value}")
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    return bytes(reversed(out))


def note_on(tick: int, channel: int, key: int, velocity: int) -> Event:
    return Event(tick, bytes([0x90 | channel, _data(key), _data(velocity)]))


def note_off(tick: int, channel: int, key: int) -> Event:
    return Event(tick, bytes([0x80 | channel, _data(key), 0]))


def control(tick: int, channel: int, number: int, value: int) -> Event:
    return Event(tick, bytes([0xB0 | channel, _data(number), _data(value)]))


def program(tick: int, channel: int, number: int) -> Event:
    return Event(tick, bytes([0xC0 | channel, _data(number)]))


def tempo(tick: int, microseconds_per_beat: int) -> Event:
    return Event(tick, b"\xff\x51\x03" + microseconds_per_beat.to_bytes(3, "big"))


def _data(value: int) -> int:
    if not 0 <= value <= 127:
        raise ValueError(f"MIDI data byte out of range: {value}")
    return value


def _order(event: Event) -> tuple[int, int]:
    # At one tick: meta and set-up messages first, then note-offs, then note-ons,
    # so a repeated key is released before it is struck again.
    kind = event.data[0] & 0xF0
    rank = {0xF0: 0, 0xB0: 1, 0xC0: 2, 0x80: 3, 0x90: 4}.get(kind, 5)
    return event.tick, rank


def encode(events: list[Event], ticks_per_beat: int = 480) -> bytes:
    body = bytearray()
    last = 0
    for event in sorted(events, key=_order):
        body += vlq(event.tick - last) + event.data
        last = event.tick
    body += vlq(0) + b"\xff\x2f\x00"
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, ticks_per_beat)
    return header + b"MTrk" + struct.pack(">I", len(body)) + bytes(body)
