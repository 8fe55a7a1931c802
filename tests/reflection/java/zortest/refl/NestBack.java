package zortest.refl;

import zortest.refl.away.NestAway;

/**
 * Back in Nest's package, but through NestAway, which does not inherit Nest's package-private
 * members: so this class does not either.
 */
public class NestBack extends NestAway {}
