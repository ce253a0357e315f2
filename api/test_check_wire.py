#!/usr/bin/env python3
"""The contract check on exchanges made up to match the document or to drift from it by one
thing each: the matching ones pass, and each drift fails naming what drifted."""

import base64
import json
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
DOCUMENT = HERE / "aurelo.yaml"
META = HERE / "openapi-3.1.schema.json"

USER = {"id": "u1", "email": "a@example.com", "displayName": "",
        "createdAt": "2027-01-05T04:28:25.000Z"}
TOKENS = {"accessToken": "a", "refreshToken": "r"}


def ok(data):
    return {"success": True, "data": data}


def exchange(method, path, status=0, answer=None, request=None, query="", check_request=False):
    def encoded(value):
        if value is None:
            return ""
        text = value if isinstance(value, str) else json.dumps(value)
        return base64.b64encode(text.encode()).decode()
    return {"source": "made", "method": method, "path": path, "query": query,
            "request": encoded(request), "checkRequest": check_request, "status": status,
            "answer": encoded(answer), "checkAnswer": status != 0}


MATCHING = [
    exchange("POST", "/api/auth/login", 200, ok({"user": USER, "tokens": TOKENS}),
             {"email": "a@example.com", "password": "p"}, check_request=True),
    exchange("POST", "/api/auth/register", 409, {"success": False, "error": "该邮箱已注册"}),
    exchange("POST", "/api/sync/pull", 200,
             ok({"entries": [], "deletedDates": ["2027-01-01"], "cursor": 3, "full": False})),
    exchange("POST", "/api/sync/pull", 0, request="", check_request=True),
    exchange("POST", "/api/insights/generate", 0, request={"timeZone": None}, query="period=week",
             check_request=True),
    exchange("GET", "/api/nowhere", 404, {"success": False, "error": "接口不存在"}),
    exchange("PUT", "/api/chat", 405, {"success": False, "error": "不支持该请求方法"}),
    exchange("POST", "/api/bottles/b-1/like", 200, ok({"likeCount": 1})),
    exchange("HEAD", "/api/health", 200),
]

# (what drifted, the exchange, a text the failure must hold)
DRIFTED = [
    ("a member renamed", exchange("POST", "/api/auth/login", 200, ok(
        {"user": {("displayname" if k == "displayName" else k): v for k, v in USER.items()},
         "tokens": TOKENS})), "'displayName' is a required property"),
    ("a member more", exchange("POST", "/api/bottles/b-1/like", 200,
                               ok({"likeCount": 1, "liked": True})), "liked"),
    ("a member of another type", exchange("POST", "/api/bottles/b-1/like", 200,
                                          ok({"likeCount": "1"})), "'1' is not of type"),
    ("a status not listed", exchange("POST", "/api/auth/login", 201, ok(None)), "answered 201"),
    ("out of the envelope", exchange("GET", "/api/chat/history", 200, {"messages": []}),
     "'success' is a required property"),
    ("a failure as success", exchange("POST", "/api/report", 400, ok(None)), "False was expected"),
    ("a route that is not there, answered", exchange("GET", "/api/bottles", 200, ok(None)),
     "answered 200 where the document has no such route"),
    ("a deletion list missing", exchange("POST", "/api/sync/pull", 200,
                                         ok({"entries": [], "cursor": 3, "full": False})),
     "deletedDates"),
    ("a request to a route that is not there",
     exchange("POST", "/api/auth/signin", request={"email": "a"}, check_request=True),
     "sent to a route the document does not have"),
    ("a request member missing",
     exchange("POST", "/api/auth/register", request={"email": "a", "password": "p"},
              check_request=True), "'code' is a required property"),
    ("a request member more",
     exchange("POST", "/api/chat", request={"message": "hi", "mood": 3}, check_request=True),
     "mood"),
    ("a query parameter missing",
     exchange("POST", "/api/insights/generate", request={}, check_request=True),
     "query lacks period"),
    ("a path outside the base",
     exchange("DELETE", "/account", request=None, check_request=True),
     "sent to a route the document does not have"),
    ("a body where none is taken, on the route",
     exchange("DELETE", "/api/account", request={"really": True}, check_request=True),
     "sent a body where none is taken"),
    ("a pushed record without a score",
     exchange("POST", "/api/sync/push", request={"entries": [{"entryDate": "2027-01-01"}]},
              check_request=True), "'score' is a required property"),
]


# The run that checks the suites may require PostgreSQL; these made exchanges come from none.
ENVIRONMENT = {k: v for k, v in os.environ.items() if k != "AURELO_REQUIRE_POSTGRES"}


def check(records, *extra):
    with tempfile.TemporaryDirectory() as folder:
        Path(folder, "made.jsonl").write_text(
            "".join(json.dumps(r) + "\n" for r in records), encoding="utf-8")
        return subprocess.run([sys.executable, str(HERE / "check-wire.py"), str(DOCUMENT),
                               str(META), folder, *extra], capture_output=True, text=True,
                              env=ENVIRONMENT)


class CheckWire(unittest.TestCase):
    def test_matching_exchanges_pass(self):
        result = check(MATCHING)
        self.assertEqual(result.returncode, 0, result.stderr)
        # Nine answers, less the two requests without one, and three requests.
        self.assertIn("10 requests and answers match", result.stdout)

    def test_each_drift_fails(self):
        for what, record, named in DRIFTED:
            with self.subTest(what):
                result = check(MATCHING + [record])
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn("1 exchanges do not match", result.stderr)
                self.assertIn(named, result.stderr)

    def test_nothing_recorded_fails(self):
        result = check([])
        self.assertEqual(result.returncode, 1)
        self.assertIn("only 0 exchanges were recorded", result.stderr)

    def test_a_reference_that_leads_nowhere_fails(self):
        broken = DOCUMENT.read_text(encoding="utf-8").replace(
            "#/components/schemas/Liked", "#/components/schemas/Likes", 1)
        with tempfile.TemporaryDirectory() as folder:
            document = Path(folder, "aurelo.yaml")
            document.write_text(broken, encoding="utf-8")
            result = subprocess.run([sys.executable, str(HERE / "check-wire.py"), str(document),
                                     str(META), folder, "--least", "0"],
                                    capture_output=True, text=True)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("#/components/schemas/Likes leads nowhere", result.stderr)


if __name__ == "__main__":
    unittest.main()
