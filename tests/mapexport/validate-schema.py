#!/usr/bin/env python3
"""Validates the register map that `tarvo map --format json` prints against its schema, and
checks that the validator refuses a map with a member removed, so that a passing run means the
schema was applied. Exit 77 (skipped) where Debian's python3-jsonschema is not installed."""
import copy
import json
import subprocess
import sys

try:
    import jsonschema
except ImportError:
    print("skipped: python3-jsonschema is not installed (scripts/install-deps.sh python3-jsonschema)")
    sys.exit(77)

tarvo, schema_path = sys.argv[1], sys.argv[2]
with open(schema_path, encoding="utf-8") as f:
    schema = json.load(f)
validator_class = jsonschema.validators.validator_for(schema)
validator_class.check_schema(schema)
validator = validator_class(schema)

document = json.loads(subprocess.run([tarvo, "map", "--format", "json"], check=True,
                                     capture_output=True, text=True).stdout)
errors = sorted(validator.iter_errors(document), key=lambda e: list(e.path))
for e in errors:
    print(f"{'/'.join(map(str, e.path))}: {e.message}")
if errors:
    sys.exit(1)

broken = [("a register without its kind", lambda d: d["registers"][0].pop("kind")),
          ("a field wider than a word", lambda d: d["words"][0]["fields"][0].update(width=17)),
          ("an unknown member", lambda d: d.update(extra=1))]
for what, change in broken:
    bad = copy.deepcopy(document)
    change(bad)
    if validator.is_valid(bad):
        print(f"the schema takes {what}")
        sys.exit(1)
print(f"the map is valid: {len(document['registers'])} registers, {len(document['words'])} words, "
      f"{len(document['keys'])} keys, {len(document['prom'])} PROM fields")
