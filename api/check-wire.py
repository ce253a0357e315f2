#!/usr/bin/env python3
"""Checks the API document, then every exchange the test suites recorded, against it.

    check-wire.py DOCUMENT META_SCHEMA RECORDS_FOLDER [--least N]

The document must be valid OpenAPI 3.1 (the official meta-schema, vendored beside it) with every
schema valid JSON Schema 2020-12. Each line of each *.jsonl file in the folder is one exchange
(tests/support/WireRecord.h writes them): its answer is checked when `checkAnswer` is set, its
request when `checkRequest` is. Fails on the first document fault, or after listing every
exchange that does not match, or when fewer than N exchanges were recorded (1 unless told),
or, with AURELO_REQUIRE_POSTGRES=1 as scripts/test sets it, when none came from a suite's run on
PostgreSQL.
"""

import base64
import json
import os
import re
import sys
from collections import Counter
from pathlib import Path
from urllib.parse import parse_qs

import jsonschema
import yaml

# Answered before a request reaches any route, whatever its path.
CONNECTION_REFUSALS = {400, 413, 429, 431, 503}
BASE = "/api"


def pointer_part(name):
    return str(name).replace("~", "~0").replace("/", "~1")


class Contract:
    def __init__(self, document_path, meta_schema_path):
        self.document = yaml.safe_load(Path(document_path).read_text(encoding="utf-8"))
        meta = json.loads(Path(meta_schema_path).read_text(encoding="utf-8"))
        self._check_document(meta)
        self.validators = {}
        self.routes = []
        for template, item in self.document["paths"].items():
            pattern = re.escape(template)
            pattern = re.sub(r"\\\{[A-Za-z]+\\\}", "([^/]+)", pattern)
            self.routes.append((re.compile("^" + pattern + "$"), template, item))

    def _check_document(self, meta):
        errors = sorted(jsonschema.Draft202012Validator(meta).iter_errors(self.document),
                        key=lambda e: list(e.absolute_path))
        if errors:
            raise SystemExit("api document is not OpenAPI 3.1:\n" + "\n".join(
                f"  at /{'/'.join(map(str, e.absolute_path))}: {e.message}" for e in errors))
        for name, schema in self.document["components"]["schemas"].items():
            try:
                jsonschema.Draft202012Validator.check_schema(schema)
            except jsonschema.SchemaError as error:
                raise SystemExit(f"api document: schema {name} is not JSON Schema: {error.message}")
        # Every reference must land on something.
        self._walk_refs(self.document)

    def _walk_refs(self, node):
        if isinstance(node, dict):
            if "$ref" in node:
                self.resolve(node["$ref"])
            for value in node.values():
                self._walk_refs(value)
        elif isinstance(node, list):
            for value in node:
                self._walk_refs(value)

    def resolve(self, ref):
        if not ref.startswith("#/"):
            raise SystemExit(f"api document: only local references are used, not {ref}")
        node = self.document
        for part in ref[2:].split("/"):
            part = part.replace("~1", "/").replace("~0", "~")
            if not isinstance(node, dict) or part not in node:
                raise SystemExit(f"api document: {ref} leads nowhere")
            node = node[part]
        return node

    def follow(self, node, pointer):
        """The object itself when `node` is a reference, with the pointer it lives at."""
        while isinstance(node, dict) and "$ref" in node:
            pointer = node["$ref"]
            node = self.resolve(pointer)
        return node, pointer

    def validator(self, pointer):
        # The document as the root schema: the schema's own $refs resolve inside it, and its
        # other members are no JSON Schema keywords.
        if pointer not in self.validators:
            root = dict(self.document)
            root["$ref"] = pointer
            self.validators[pointer] = jsonschema.Draft202012Validator(root)
        return self.validators[pointer]

    def route(self, path):
        for pattern, template, item in self.routes:
            found = pattern.match(path)
            if found and all(segment not in (".", "..") for segment in found.groups()):
                return template, item
        return None, None

    def operation(self, method, path):
        """(template, operation, pointer); operation None for a path no route takes."""
        template, item = self.route(path)
        if item is None:
            return None, None, None
        name = method.lower()
        if name not in item:
            return template, None, None
        return template, item[name], f"#/paths/{pointer_part(template)}/{name}"


def json_problems(contract, pointer, text, what):
    try:
        value = json.loads(text)
    except ValueError as error:
        return [f"{what} is not JSON ({error}): {text[:200]!r}"]
    return [f"{what} at /{'/'.join(map(str, e.absolute_path))}: {e.message}"
            for e in contract.validator(pointer).iter_errors(value)]


def answer_problems(contract, record, template, operation, pointer):
    status = record["status"]
    body = base64.b64decode(record["answer"]).decode("utf-8", errors="strict") \
        if record.get("answer") else ""
    if operation is None:
        wanted = {405} if template else {404}
        if status not in wanted | CONNECTION_REFUSALS:
            return [f"answered {status} where the document has no such route"]
        return json_problems(contract, "#/components/schemas/Failure", body, "answer")
    responses = operation["responses"]
    if str(status) not in responses:
        return [f"answered {status}, which the document does not list for this route"]
    response, at = contract.follow(responses[str(status)],
                                   f"{pointer}/responses/{status}")
    if record["method"] == "HEAD" or "content" not in response:
        return [] if not body else [f"answered a body where none is written: {body[:200]!r}"]
    schema_pointer = f"{at}/content/application~1json/schema"
    return json_problems(contract, schema_pointer, body, "answer")


def request_problems(contract, record, template, operation, pointer):
    if operation is None:
        return ["sent to a route the document does not have"]
    problems = []
    query = parse_qs(record.get("query", ""), keep_blank_values=True)
    for parameter in operation.get("parameters", []):
        parameter, _ = contract.follow(parameter, "")
        if parameter["in"] != "query":
            continue
        values = query.get(parameter["name"])
        if not values:
            if parameter.get("required"):
                problems.append(f"query lacks {parameter['name']}")
            continue
        errors = jsonschema.Draft202012Validator(parameter["schema"]).iter_errors(values[0])
        problems += [f"query {parameter['name']}: {e.message}" for e in errors]
    body = base64.b64decode(record["request"]).decode("utf-8") if record.get("request") else ""
    if "requestBody" not in operation:
        if body:
            problems.append(f"sent a body where none is taken: {body[:200]!r}")
        return problems
    request_body, at = contract.follow(operation["requestBody"], f"{pointer}/requestBody")
    if not body:
        if request_body.get("required"):
            problems.append("sent no body where one is required")
        return problems
    return problems + json_problems(contract, f"{at}/content/application~1json/schema", body,
                                    "request")


def main(argv):
    least = 1
    if "--least" in argv:
        at = argv.index("--least")
        least = int(argv[at + 1])
        del argv[at:at + 2]
    if len(argv) != 4:
        raise SystemExit(__doc__)
    contract = Contract(argv[1], argv[2])
    folder = Path(argv[3])
    failures = []
    failing = 0
    checked = Counter()
    covered = Counter()
    on_postgres = 0
    for file in sorted(folder.glob("*.jsonl")):
        for number, line in enumerate(file.read_text(encoding="utf-8").splitlines(), 1):
            record = json.loads(line)
            full_path = record["path"]
            if full_path != BASE and not full_path.startswith(BASE + "/"):
                path = None
            else:
                path = full_path[len(BASE):]
            template, operation, pointer = (contract.operation(record["method"], path)
                                            if path is not None else (None, None, None))
            where = f"{file.name}:{number}: {record['method']} {full_path}"
            problems = []
            if record.get("checkAnswer") and record["status"] != 0:
                problems += answer_problems(contract, record, template, operation, pointer)
                checked[f"answers from {record['source']}"] += 1
                if operation is not None:
                    covered[f"{record['method']} {template}"] += 1
            if record.get("checkRequest"):
                problems += request_problems(contract, record, template, operation, pointer)
                checked[f"requests to {record['source']}"] += 1
            on_postgres += file.name.endswith("_postgres.jsonl")
            failures += [f"{where}: {problem}" for problem in problems]
            failing += bool(problems)
    for what, count in sorted(checked.items()):
        print(f"{count:6d} {what}")
    unanswered = [f"{method.upper()} {template}"
                  for template, item in contract.document["paths"].items()
                  for method in item if method in ("get", "head", "post", "delete")
                  and not covered[f"{method.upper()} {template}"]]
    if unanswered and sum(checked.values()):
        print("routes no recorded answer came from: " + ", ".join(unanswered))
    if failures:
        print(f"{failing} exchanges do not match api/aurelo.yaml:", file=sys.stderr)
        for failure in failures:
            print("  " + failure, file=sys.stderr)
        return 1
    if sum(checked.values()) < least:
        print(f"only {sum(checked.values())} exchanges were recorded in {folder}, "
              f"fewer than {least}: run the suites that record them first", file=sys.stderr)
        return 1
    if least and os.environ.get("AURELO_REQUIRE_POSTGRES") == "1" and not on_postgres:
        print("no exchange was recorded on PostgreSQL, which this run requires", file=sys.stderr)
        return 1
    print(f"{sum(checked.values())} requests and answers match api/aurelo.yaml")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
