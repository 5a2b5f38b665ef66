#!/usr/bin/python3
"""Writes a made-up table of interactions for timing the recommender, and a table of users to recommend for.

usage: interactions.py FOLDER [INTERACTIONS [USERS [ITEMS]]]

FOLDER gets train.csv (user, item, rating) and users.csv (user). The popularity of items falls off as a power of
their rank, and the number of interactions of a user is log-normal; a user may take an item more than once.
"""
import sys
from pathlib import Path

import numpy as np
import pandas as pd


def main():
    folder = Path(sys.argv[1])
    interactions, users, items = (int(a) for a in (sys.argv[2:] + ["10000000", "200000", "50000"][len(sys.argv) - 2:]))
    random = np.random.default_rng(5)

    activity = random.lognormal(0, 1, users)
    counts = 1 + random.multinomial(interactions - users, activity / activity.sum())
    popularity = 1 / np.arange(1, items + 1) ** 0.9
    item_ids = random.permutation(items) * 7 + 1000

    user = np.repeat(np.arange(users), counts)
    item = item_ids[random.choice(items, size=counts.sum(), p=popularity / popularity.sum())]
    rating = random.integers(1, 11, size=counts.sum())
    folder.mkdir(parents=True, exist_ok=True)
    pd.DataFrame({"user": user, "item": item, "rating": rating}).to_csv(folder / "train.csv", index=False)
    pd.DataFrame({"user": np.arange(users)}).to_csv(folder / "users.csv", index=False)


main()
