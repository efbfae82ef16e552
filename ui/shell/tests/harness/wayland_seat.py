"""Input for a Wayland compositor whose seat has no devices (sway's headless
backend): a virtual pointer and keyboard, added by a small client that
speaks the Wayland wire protocol itself (zwlr_virtual_pointer_manager_v1,
zwp_virtual_keyboard_manager_v1), with nothing to build.

    seat = VirtualSeat(socket_path)
    seat.click(x, y)        # in the output's pixels
    seat.key(KEY_TAB)
    seat.close()
"""
import array
import ctypes
import ctypes.util
import os
import socket
import struct
import time

BTN_LEFT = 0x110
KEY_TAB = 15
KEY_ENTER = 28
KEY_ESC = 1
# The layout-independent key codes are evdev's; xkb adds 8.
KEYMAP_FORMAT_XKB_V1 = 1


class WaylandError(Exception):
    pass


def _string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def _read_string(data, at):
    (length,) = struct.unpack_from("<I", data, at)
    text = data[at + 4:at + 4 + length - 1].decode()
    return text, at + 4 + length + (-length % 4)


def xkb_keymap_text():
    """The default keymap (the rules' "us" layout) as xkb text, from libxkbcommon."""
    xkb = ctypes.cdll.LoadLibrary(ctypes.util.find_library("xkbcommon") or "libxkbcommon.so.0")
    xkb.xkb_context_new.restype = ctypes.c_void_p
    xkb.xkb_context_new.argtypes = [ctypes.c_int]
    xkb.xkb_keymap_new_from_names.restype = ctypes.c_void_p
    xkb.xkb_keymap_new_from_names.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int]
    xkb.xkb_keymap_get_as_string.restype = ctypes.c_void_p
    xkb.xkb_keymap_get_as_string.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xkb.xkb_keymap_unref.argtypes = [ctypes.c_void_p]
    xkb.xkb_context_unref.argtypes = [ctypes.c_void_p]
    libc = ctypes.CDLL(None)
    libc.free.argtypes = [ctypes.c_void_p]
    context = xkb.xkb_context_new(0)
    keymap = xkb.xkb_keymap_new_from_names(context, None, 0)
    if not keymap:
        raise WaylandError("libxkbcommon made no keymap")
    raw = xkb.xkb_keymap_get_as_string(keymap, KEYMAP_FORMAT_XKB_V1)
    text = ctypes.string_at(raw)
    libc.free(raw)
    xkb.xkb_keymap_unref(keymap)
    xkb.xkb_context_unref(context)
    return text


class Connection:
    """One client connection: requests out, events in, a registry of globals."""

    DISPLAY = 1

    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.next_id = 2
        self.buffer = b""
        self.handlers = {}  # object id -> function(opcode, body)
        self.globals = {}  # interface -> (name, version)
        self.registry = self.new_id(self._on_registry)
        self.request(self.DISPLAY, 1, struct.pack("<I", self.registry))  # get_registry
        self.roundtrip()

    def new_id(self, handler=None):
        object_id = self.next_id
        self.next_id += 1
        self.handlers[object_id] = handler or (lambda opcode, body: None)
        return object_id

    def request(self, object_id, opcode, body=b"", fds=()):
        header = struct.pack("<II", object_id, (8 + len(body)) << 16 | opcode)
        if fds:
            rights = [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", fds))]
            self.sock.sendmsg([header + body], rights)
        else:
            self.sock.sendall(header + body)

    def bind(self, interface, version, handler=None):
        if interface not in self.globals:
            raise WaylandError(f"the compositor has no {interface}")
        name, offered = self.globals[interface]
        object_id = self.new_id(handler)
        self.request(self.registry, 0, struct.pack("<I", name) + _string(interface) +
                     struct.pack("<II", min(version, offered), object_id))
        return object_id

    def roundtrip(self, timeout=30):
        done = []
        callback = self.new_id(lambda opcode, body: done.append(True))
        self.request(self.DISPLAY, 0, struct.pack("<I", callback))  # sync
        end = time.monotonic() + timeout
        while not done:
            if time.monotonic() > end:
                raise WaylandError("the compositor did not answer")
            self._read(end - time.monotonic())

    def _read(self, timeout):
        self.sock.settimeout(max(timeout, 0.01))
        data = self.sock.recv(65536)
        if not data:
            raise WaylandError("the compositor closed the connection")
        self.buffer += data
        while len(self.buffer) >= 8:
            object_id, word = struct.unpack_from("<II", self.buffer)
            size = word >> 16
            if len(self.buffer) < size:
                break
            body, self.buffer = self.buffer[8:size], self.buffer[size:]
            if object_id == self.DISPLAY:
                self._on_display(word & 0xFFFF, body)
            elif object_id in self.handlers:
                self.handlers[object_id](word & 0xFFFF, body)

    def _on_display(self, opcode, body):
        if opcode == 0:  # error
            culprit, code = struct.unpack_from("<II", body)
            message, _ = _read_string(body, 8)
            raise WaylandError(f"protocol error {code} on object {culprit}: {message}")

    def _on_registry(self, opcode, body):
        if opcode == 0:  # global
            (name,) = struct.unpack_from("<I", body)
            interface, at = _read_string(body, 4)
            (version,) = struct.unpack_from("<I", body, at)
            self.globals[interface] = (name, version)

    def close(self):
        self.sock.close()


class VirtualSeat:
    """A virtual pointer and keyboard on the compositor's seat. Positions are
    in the output's pixels (x_extent by y_extent)."""

    def __init__(self, path, width=1280, height=800):
        self.width, self.height = width, height
        self.wire = Connection(path)
        seat = self.wire.bind("wl_seat", 1)
        pointers = self.wire.bind("zwlr_virtual_pointer_manager_v1", 1)
        keyboards = self.wire.bind("zwp_virtual_keyboard_manager_v1", 1)
        self.pointer = self.wire.new_id()
        self.wire.request(pointers, 0, struct.pack("<II", seat, self.pointer))
        self.keyboard = self.wire.new_id()
        self.wire.request(keyboards, 0, struct.pack("<II", seat, self.keyboard))
        keymap = xkb_keymap_text() + b"\0"
        fd = os.memfd_create("larkspire-keymap")
        try:
            os.write(fd, keymap)
            # keymap(format, fd, size): the fd travels beside the message.
            self.wire.request(self.keyboard, 0,
                              struct.pack("<II", KEYMAP_FORMAT_XKB_V1, len(keymap)), fds=[fd])
        finally:
            os.close(fd)
        self.wire.roundtrip()

    @staticmethod
    def _now():
        return int(time.monotonic() * 1000) & 0xFFFFFFFF

    def move(self, x, y):
        self.wire.request(self.pointer, 1, struct.pack("<IIIII", self._now(), int(x), int(y),
                                                       self.width, self.height))
        self.wire.request(self.pointer, 4)  # frame
        self.wire.roundtrip()

    def click(self, x, y, button=BTN_LEFT):
        self.move(x, y)
        for state in (1, 0):
            self.wire.request(self.pointer, 2, struct.pack("<III", self._now(), button, state))
            self.wire.request(self.pointer, 4)
            self.wire.roundtrip()

    def key(self, code):
        for state in (1, 0):
            self.wire.request(self.keyboard, 1, struct.pack("<III", self._now(), code, state))
            self.wire.roundtrip()

    def close(self):
        self.wire.close()
