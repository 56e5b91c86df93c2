"""A real MQTT broker for the relay's end-to-end tests, and clients of the
test's own on it, as anybody on that broker could run.

- `LocalBroker`: `mosquitto` on a free loopback port, its configuration and
  log in a temporary folder; `stop()` kills it as a crash would, `start()`
  brings it back on the same port, `restart()` does both.
- `Sniffer`: `mosquitto_sub -t '#'` for the whole test: every record on
  every topic (topic, payload bytes, when it came), to be searched for
  anything readable and counted for the bytes a move costs.
- `publish(broker, topic, payload)`: one record (any bytes) into a topic,
  with `mosquitto_pub`.

Python standard library only; the broker and its clients are Debian's
`mosquitto` and `mosquitto-clients`.
"""

import os
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time

from .errors import EnvironmentFailure, patience


def _program(name):
    """The broker lives in /usr/sbin, which a user's PATH may lack."""
    found = shutil.which(name) or shutil.which(name, path="/usr/sbin:/usr/bin")
    if not found:
        raise EnvironmentFailure(f"{name} is not installed (Debian's mosquitto and mosquitto-clients)")
    return found


def free_loopback_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _answers(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.5):
            return True
    except OSError:
        return False


class LocalBroker:
    """mosquitto on 127.0.0.1:PORT (a free one unless given), anonymous
    clients welcome, nothing kept across a restart."""

    def __init__(self, port=None):
        self.port = port or free_loopback_port()
        self.folder = tempfile.mkdtemp(prefix="tarnowen-broker-")
        self.conf = os.path.join(self.folder, "mosquitto.conf")
        with open(self.conf, "w") as f:
            f.write(f"listener {self.port} 127.0.0.1\n"
                    "allow_anonymous true\n"
                    "persistence false\n"
                    f"log_dest file {os.path.join(self.folder, 'mosquitto.log')}\n"
                    "user root\n")
        self.proc = None
        self.start()

    @property
    def address(self):
        return f"127.0.0.1:{self.port}"

    def start(self):
        if self.proc:
            return
        self.proc = subprocess.Popen([_program("mosquitto"), "-c", self.conf], stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     start_new_session=True)
        end = time.monotonic() + patience(10)
        while not _answers(self.port):
            if self.proc.poll() is not None:
                raise EnvironmentFailure(f"mosquitto ended at once on port {self.port}: {self.log()}")
            if time.monotonic() > end:
                raise EnvironmentFailure(f"mosquitto took no calls on port {self.port}: {self.log()}")
            time.sleep(0.05)

    def stop(self):
        """Kills the broker as a crash would: no goodbye to its clients."""
        if not self.proc:
            return
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()
        self.proc = None

    def restart(self, away_seconds=0.5):
        self.stop()
        time.sleep(away_seconds)
        self.start()

    def log(self):
        try:
            with open(os.path.join(self.folder, "mosquitto.log"), errors="replace") as f:
                return f.read()[-2000:]
        except OSError:
            return "(no log)"

    def close(self):
        self.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


class Sniffer:
    """Hears every topic of the broker from now on, as anyone with a client
    could. `records` is a list of (topic, payload bytes, monotonic time),
    filled by a thread of the test while the sniffer lives."""

    def __init__(self, broker):
        self.broker = broker
        self.records = []
        self._lock = threading.Lock()
        self._proc = None
        self._connect()

    def _connect(self):
        # %t the topic, %x the payload in hex: one line a record, whatever
        # bytes it holds.
        self._proc = subprocess.Popen(
            [_program("mosquitto_sub"), "-h", "127.0.0.1", "-p", str(self.broker.port), "-t", "#",
             "-q", "1", "-F", "%t %x"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        threading.Thread(target=self._read, args=(self._proc,), daemon=True).start()
        time.sleep(0.3)  # its subscription is in before anything is sent

    def reconnect(self):
        """After the broker restarted: the old client ended with it."""
        self._stop()
        self._connect()

    def _read(self, proc):
        for line in proc.stdout:
            topic, _, payload = line.decode("ascii", "replace").rstrip("\n").partition(" ")
            with self._lock:
                self.records.append((topic, bytes.fromhex(payload), time.monotonic()))

    def since(self, moment):
        with self._lock:
            return [r for r in self.records if r[2] >= moment]

    def all(self):
        with self._lock:
            return list(self.records)

    def topics(self):
        return sorted({t for t, _, _ in self.all()})

    def _stop(self):
        if self._proc and self._proc.poll() is None:
            self._proc.terminate()
            self._proc.wait()

    def close(self):
        self._stop()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


def publish(broker, topic, payload):
    """One record of any bytes into TOPIC, QoS 1 (an empty one too)."""
    body = ["-s"] if payload else ["-n"]
    subprocess.run([_program("mosquitto_pub"), "-h", "127.0.0.1", "-p", str(broker.port), "-t", topic,
                    "-q", "1", *body], input=payload, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=patience(10))


def mqtt_wire_bytes(topic, payload):
    """What one QoS 1 record costs on one TCP hop: the PUBLISH (its fixed
    header, the topic with its length, the packet id, the payload) and the
    PUBACK that answers it."""
    remaining = 2 + len(topic.encode()) + 2 + len(payload)
    length_bytes = 1 if remaining < 128 else 2 if remaining < 16384 else 3
    return 1 + length_bytes + remaining + 4
