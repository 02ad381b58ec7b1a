"""Drives companion_client (the compiled stand-in for Vistrel) through its
stdin and reads its answers and Pressed signals from its stdout."""
import queue
import subprocess
import threading

from gnome_session import Failure, wait_for


class CompanionClient:
    def __init__(self, session, executable):
        self._process = session.spawn([executable], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      text=True)
        self._answers = queue.Queue()
        self.presses = []
        self._lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()
        ready = self._next_answer('its connection')
        if not ready.startswith('ready '):
            raise Failure(f'companion_client said {ready!r}')
        self.unique_name = ready.split()[1]

    def _read(self):
        for line in self._process.stdout:
            line = line.rstrip('\n')
            if line.startswith('pressed '):
                _, action, token = line.split(' ', 2)
                with self._lock:
                    self.presses.append((int(action), token))
            else:
                self._answers.put(line)
        self._answers.put(None)

    def _next_answer(self, what):
        try:
            line = self._answers.get(timeout=60)
        except queue.Empty:
            raise Failure(f'companion_client gave no answer for {what}')
        if line is None:
            raise Failure(f'companion_client ended before answering {what}')
        return line

    def ask(self, command):
        """The answer's words after "ok", or raises CallError."""
        self._process.stdin.write(command + '\n')
        self._process.stdin.flush()
        answer = self._next_answer(command)
        kind, _, rest = answer.partition(' ')
        if kind == 'error':
            name, _, message = rest.partition(' ')
            raise CallError(name, message)
        return rest

    def wait_for_press(self, count):
        """The press after `count` presses already seen."""
        def arrived():
            with self._lock:
                return self.presses[count] if len(self.presses) > count else None
        return wait_for(f'Pressed number {count + 1} arrives', arrived)

    def quit(self):
        self._process.stdin.close()
        self._process.wait(30)


class CallError(Exception):
    def __init__(self, name, message):
        super().__init__(f'{name}: {message}')
        self.name = name
