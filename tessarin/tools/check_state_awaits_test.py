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

CASES = [
    ("setState();", True),
    ("if (!mounted()) co_return;\n      setState();", True),
    ("if (alive.expired() || !mounted()) co_return;\n      setState();", False),
    ("if (!alive.expired() && mounted()) setState();", False),
    ('ZandrelLogger::debug("x");\n      if (alive.expired()) co_return;\n      setState();', False),
    ("co_return;", False),
    ("", False),
]


def main():
    failed = 0
    for body, fault in CASES:
        with tempfile.TemporaryDirectory() as root:
            folder = os.path.join(root, "tessarin", "screens")
            os.makedirs(folder)
            with open(os.path.join(folder, "sheet.cpp"), "w") as f:
                f.write(STATE.replace("BODY", body))
            rc = subprocess.run([sys.executable, os.path.join(HERE, "check_state_awaits.py"), root],
                                capture_output=True, text=True).returncode
            if (rc != 0) != fault:
                print(f"FAIL: {body!r}: expected {'a finding' if fault else 'none'}")
                failed += 1
    print("PASS" if not failed else f"{failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
