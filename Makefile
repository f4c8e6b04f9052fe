format:
	scripts/format

.PHONY: format
