package zortest.refl.away;

import zortest.refl.Nest;

/** In another package: inherits only Nest's public members. */
public class NestAway extends Nest {}
