package zortest.refl;

/**
 * Interfaces that reach one method along several paths, as Scala's collection traits do
 * (IndexedSeq reaches TraversableLike's toString() directly and through SeqLike, which overrides
 * it, and an unrelated Function1 declares one too). Every show() here is abstract.
 */
public final class Diamonds {
    private Diamonds() {}

    /** Declares show(), as TraversableLike declares toString(). */
    public interface Trav {
        String show();
    }

    /** Overrides Trav's show(), as SeqLike does. */
    public interface Seq extends Trav {
        @Override
        String show();
    }

    /** Declares a show() of its own, unrelated to Trav's, as Function1 does. */
    public interface Fun {
        String show();
    }

    /** Reaches Trav's show() without passing Seq. */
    public interface Left extends Trav {}

    /** Reaches both Fun's and Seq's show(), Seq last. */
    public interface Right extends Fun, Seq {}

    /** Reaches both, Fun last. */
    public interface RightFunLast extends Seq, Fun {}

    /** Trav's show() along Left, overridden by Seq's along Right. */
    public interface Top extends Left, Right {}

    /** As Top, with the unrelated two the other way round. */
    public interface TopFunLast extends Left, RightFunLast {}

    /** Seq's show() along Right, Trav's along Left, in that order. */
    public interface TopLeftLast extends Right, Left {}
}
