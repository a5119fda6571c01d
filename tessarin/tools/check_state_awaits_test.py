#!/usr/bin/env python3
"""The State-await check on a small tree of its own: the faults it must find, the forms it must
take."""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

STATE = """
class SheetState : public ui::State<Sheet> {
  runtime::Future<void> member() {
    co_await h().open(context());
    setState();  // a member: bound to the State by the runtime
  }
  void start() {
    runtime::unawaited([this]() -> runtime::Future<void> {
      co_await load();
      BODY
    }());
  }
};
"""

# A manager: a notifier's members are bound like a State's, its lambdas are not.
NOTIFIER = """
class Base : public runtime::ChangeNotifier {};
class Manager : public Base {
  runtime::Future<bool> enqueue(std::function<runtime::Future<bool>()> task);
};
runtime::Future<bool> Manager::run() {
  co_await h().load();
  next_ = 0;  // a member: bound to the notifier by the runtime
  co_return co_await enqueue([this]() -> runtime::Future<bool> {
    co_await load();
    BODY
  });
}
"""

CASES = [
    ("setState();", True),
    ("if (!mounted()) co_return;\n      setState();", True),
    ("if (alive.expired() || !mounted()) co_return;\n      setState();", False),
    ("if (!alive.expired() && mounted()) setState();", False),
    ('ZandrelLogger::debug("x");\n      if (alive.expired()) co_return;\n      setState();', False),
    ("co_return;", False),
    ("", False),
]


TREES = [("tessarin/screens", "sheet.cpp", STATE), ("tessarin/backend/managers", "manager.cpp", NOTIFIER)]


def main():
    failed = 0
    for (folder, name, text), (body, fault) in [(t, c) for t in TREES for c in CASES]:
        with tempfile.TemporaryDirectory() as root:
            folder = os.path.join(root, folder)
            os.makedirs(folder)
            with open(os.path.join(folder, name), "w") as f:
                f.write(text.replace("BODY", body))
            rc = subprocess.run([sys.executable, os.path.join(HERE, "check_state_awaits.py"), root],
                                capture_output=True, text=True).returncode
            if (rc != 0) != fault:
                print(f"FAIL: {name}: {body!r}: expected {'a finding' if fault else 'none'}")
                failed += 1
    print("PASS" if not failed else f"{failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
